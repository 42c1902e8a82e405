/*
 * Holds the state common to GUI objects, such as place, size, flags, picture, procedures and links
 * to parent and children, and reports what has to be redrawn when it changes. A setter reports
 * either the areas of the object's tree, if the whole tree draws in place, or the entire scene.
 * The report has to come before the new value is stored, because it is worked out from the current
 * state; Show and SetPosition report once more afterwards. Children and owned dialogs are plain
 * pointers that the destructor does not delete, and ForgetReference drops them when their object
 * goes.
 */
#include "CGObject.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "CatchLog.h"
#include "GuiGeometry.h"
#include "GuiObjectLinks.h"
#include "HandleTable.h"
#include "ObjectFactory.h"
#include "SysError.h"

CGObject::CGObject() {
    guiSceneChanged();
    GuiLiveObjects::Add(this);
}

// The derived parts are already destroyed here, so a virtual call made on this object from any of
// these steps runs the CGObject version.
CGObject::~CGObject() {
    guiSceneChanged();
    guiForgetObject(this);
    GuiLiveObjects::Remove(this);
    GraphicObjectListForget(this);
    AllObjectListForget(this);
    // A handle made for this object must not reach it, nor free it, once it is gone.
    ForgetHandleObject(this);
    // The object holds one reference of its picture and gives it back here.
    if (IsValidHandle(m_hGraphic))
        ReleaseHandle(m_hGraphic);
}

void CGObject::ChangedInPlace() {
    // Where the layers draw it: its own and its parents' offsets. Hidden, it is not drawn
    // at all (a parent's visibility counts only when the parent is on a layer itself).
    if (m_bVisible != 1)
        return;
    int x = 0;
    int y = 0;
    guiClientToScreen(this, &x, &y);
    // The rectangle is left, top, right, bottom, with the top raised by DrawnAbove(). An object at
    // screen point (10, 20), 30 wide and 40 high, with 5 drawn above it, reports {10, 15, 40, 60}.
    guiAreaChanged({x, y - DrawnAbove(), x + m_nWidth, y + m_nHeight});
}

namespace {
// Its own rectangle and those of its children (drawn over it, at their own places).
void TreeChangedInPlace(CGObject* object) {
    // A hidden object ends the descent, so its children are not reported either.
    if (object->IsVisible() != 1)
        return;
    object->ChangedInPlace();
    for (int i = 0; i < object->GetChildCount(); ++i)
        if (CGObject* child = object->GetChild(i))
            TreeChangedInPlace(child);
}
} // namespace

// The answer holds for the whole tree: a single descendant that does not draw in place, or a null
// entry, makes a change to this object redraw the scene.
bool CGObject::DrawnInPlace() const {
    if (!m_bDrawsInPlace)
        return false;
    for (const CGObject* child : m_vChildren)
        if (!child || !child->DrawnInPlace())
            return false;
    return true;
}

void CGObject::Changed() {
    if (DrawnInPlace())
        TreeChangedInPlace(this);
    else
        guiSceneChanged();
}

int CGObject::Blt(ScreenBuffer*, int, int, int, int, int, int, uint8_t, uint8_t) {
    return 0;
}
void CGObject::Update(int) {}

int CGObject::Show(int flag) {
    int old = m_bVisible;
    // Hidden objects report no area, so both calls are needed: going from 1 to 0 the report before
    // the change counts, going from 0 to 1 the one after it.
    if (old != flag)
        Changed();
    m_bVisible = flag;
    if (old != flag && DrawnInPlace())
        TreeChangedInPlace(this);
    // Only the value 1 means shown. A change from 0 to 2 is therefore no change for the graphic
    // list, while 1 to 2 counts as hiding.
    if (m_bOwnUpdate && (old == 1) != (flag == 1))
        GraphicObjectShown(this, flag == 1);
    return old;
}

int CGObject::Reserved1() {
    return 0;
}
void CGObject::OnFocus(CGObject*) {}
void CGObject::OnKillFocus(CGObject*) {}
void CGObject::OnInputMoving(int, int) {}
void CGObject::OnInputLeave() {}
void CGObject::OnInputPush(int, int, int) {}
void CGObject::OnInputDoubleClick(int, int, int) {}
void CGObject::OnInputRelease(int, int, int) {}

int CGObject::Enable(int flag) {
    int old = m_bEnabled;
    if (old != flag)
        Changed();
    m_bEnabled = flag;
    return old;
}

void CGObject::OnKeyDown(int) {}
void CGObject::OnKeyUp(int) {}
void CGObject::Reserved2(int) {}
int CGObject::Reserved3(int, int) {
    return 0;
}

GUIPROC CGObject::SetProc(GUIPROC proc) {
    return std::exchange(m_pfnProc, proc);
}
GUIPROC CGObject::GetProc() {
    return m_pfnProc;
}
// SetProc leaves the class procedure alone, so this one stays available after the active procedure
// has been replaced.
GUIPROC CGObject::GetDefProc() {
    return m_pfnClassProc;
}
void CGObject::OnInit() {}

// Copies the parent pointer without entering this object in the parent's child list, and leaves
// its own children and owned dialogs as they were. A null source or the object itself changes no
// field.
void CGObject::Copy(const CGObject* source) {
    guiSceneChanged();
    if (!source || source == this)
        return;
    m_pParent = source->m_pParent;
    m_nX = source->m_nX;
    m_nY = source->m_nY;
    m_nZ = source->m_nZ;
    m_nWidth = source->m_nWidth;
    m_nHeight = source->m_nHeight;
    // The copy holds its own reference of the shared picture.
    if (IsValidHandle(m_hGraphic))
        ReleaseHandle(m_hGraphic);
    m_hGraphic = source->m_hGraphic;
    if (IsValidHandle(m_hGraphic))
        AddReference(m_hGraphic);
    m_strText = source->m_strText;
    m_nID = source->m_nID;
    // Has to run before m_bVisible is overwritten, since it compares the old state with the new
    // one.
    if (m_bOwnUpdate && (m_bVisible == 1) != (source->m_bVisible == 1))
        GraphicObjectShown(this, source->m_bVisible == 1);
    m_bVisible = source->m_bVisible;
    m_bEnabled = source->m_bEnabled;
    m_strGraphicFile = source->m_strGraphicFile;
    m_pLog = source->m_pLog;
    m_bFocusable = source->m_bFocusable;
    m_pfnProc = source->m_pfnProc;
    m_pfnClassProc = source->m_pfnClassProc;
    m_pFont = source->m_pFont;
    m_wTextColor = source->m_wTextColor;
    m_wBackColor = source->m_wBackColor;
    m_byAlpha = source->m_byAlpha;
    m_bMirror = source->m_bMirror;
    m_bDraggable = source->m_bDraggable;
    m_bTabStop = source->m_bTabStop;
}

// Changes only the pointer; neither the old nor the new parent's child list is touched. AddChild
// and RemoveChild keep both sides in step.
CGObject* CGObject::SetParent(CGObject* parent) {
    guiSceneChanged();
    return std::exchange(m_pParent, parent);
}
// Ownership moves both ways: the object takes over the caller's reference without adding one, and
// the old handle is returned unreleased, so the caller must release it.
Handle__ CGObject::SetGraphic(Handle__ graphic) {
    if (graphic != m_hGraphic)
        Changed();
    return std::exchange(m_hGraphic, graphic);
}
int CGObject::SetID(int id) {
    return std::exchange(m_nID, id);
}

void CGObject::SetPosition(int x, int y, int z) {
    if (x == m_nX && y == m_nY && z == m_nZ)
        return;
    // The draw order follows z: only a move in its plane stays with the two places.
    const bool inPlace = DrawnInPlace() && z == m_nZ;
    if (inPlace)
        TreeChangedInPlace(this);
    else
        guiSceneChanged();
    m_nX = x;
    m_nY = y;
    m_nZ = z;
    if (inPlace)
        TreeChangedInPlace(this);
}

tFont CGObject::SetFont(tFont font) {
    // Unlike SetAlpha, this does not compare with the old value, so setting the same font again
    // still redraws the scene.
    guiSceneChanged();
    return std::exchange(m_pFont, font);
}

void CGObject::SetColors(uint16_t textColor, uint16_t backColor) {
    guiSceneChanged();
    m_wTextColor = textColor;
    m_wBackColor = backColor;
}

uint8_t CGObject::SetAlpha(uint8_t alpha) {
    if (alpha != m_byAlpha)
        Changed();
    return std::exchange(m_byAlpha, alpha);
}
int CGObject::SetMirror(int flag) {
    if (flag != m_bMirror)
        Changed();
    return std::exchange(m_bMirror, flag);
}
int CGObject::SetDraggable(int flag) {
    return std::exchange(m_bDraggable, flag);
}
int CGObject::SetTabStop(int flag) {
    return std::exchange(m_bTabStop, flag);
}
int CGObject::SetFocusable(int flag) {
    return std::exchange(m_bFocusable, flag);
}

IClientLog* CGObject::SetLog(IClientLog* sink) {
    IClientLog* old = m_pLog;
    // Null does not switch logging off: the current sink stays, and the call only returns it.
    if (sink)
        m_pLog = sink;
    return old;
}

void CGObject::AddChild(CGObject* child) {
    guiSceneChanged();
    CatchLog(
        m_pLog,
        [&] {
            if (!child)
                return;
            // There is no check for duplicates, and an earlier parent's list is not changed, so a
            // child should first be taken out with RemoveChild on its old parent.
            m_vChildren.push_back(child);
            child->m_pParent = this;
        },
        "CGObject::AddChild(%p)", static_cast<void*>(child));
}

void CGObject::RemoveChild(CGObject* child) {
    guiSceneChanged();
    CatchLog(
        m_pLog,
        [&] {
            if (!child)
                return;
            auto it = std::find(m_vChildren.begin(), m_vChildren.end(), child);
            // An object that is not in the list keeps its parent pointer, as it may belong to
            // another parent.
            if (it == m_vChildren.end())
                return;
            m_vChildren.erase(it);
            child->m_pParent = nullptr;
        },
        "CGObject::RemoveChild(%p)", static_cast<void*>(child));
}

CGObject* CGObject::GetChild(int index) {
    return CatchLog(
        m_pLog,
        [&] {
            // An index outside 0 to count - 1 throws inside the CatchLog call, whereas
            // GetOwnedDialog answers null for one.
            if (index < 0 || index >= GetChildCount())
                throw SysError("Index error!");
            return m_vChildren[static_cast<size_t>(index)];
        },
        "CGObject::GetChild(%d)", index);
}

CGObject* CGObject::FindChild(int id) {
    return CatchLog(
        m_pLog,
        [&]() -> CGObject* {
            // Searches direct children only, in the order they were added, so with duplicate ids
            // the earliest one is found. Entries are read without a null check, which holds
            // because AddChild refuses null.
            for (CGObject* child : m_vChildren) {
                if (child->m_nID == id)
                    return child;
            }
            return nullptr;
        },
        "CGObject::FindChild(%d)", id);
}

void CGObject::AddOwnedDialog(CGObject* dialog) {
    if (dialog)
        m_vOwnedDialogs.push_back(dialog);
}

CGObject* CGObject::GetOwnedDialog(int index) const {
    if (index < 0 || index >= GetOwnedDialogCount())
        return nullptr;
    return m_vOwnedDialogs[static_cast<size_t>(index)];
}

int CGObject::PtInRect(int x, int y, int width, int height, int px, int py) {
    // Both edges count as inside: x 10 with width 20 covers 10 to 30. Two children that touch
    // share that column, and a caller has to choose between them, as CGDialog::FirstHit does by
    // taking the later one.
    return x <= px && px <= x + width && y <= py && py <= y + height ? 1 : 0;
}

void CGObject::Log(const char* format, ...) {
    if (!m_pLog || !format)
        return;
    char buffer[4096];
    va_list args;
    va_start(args, format);
    // Text beyond 4095 characters is cut off, and the buffer is still terminated.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // The finished text is passed as an argument and not as the format, so a percent sign in it is
    // not interpreted a second time.
    m_pLog->LogPrintf("%s", buffer);
}

// Removes each occurrence, unlike RemoveChild, which erases only the first. It compares addresses
// and does not read the object, so it can run while that object is being destroyed.
void CGObject::ForgetReference(CGObject* gone) {
    m_vChildren.erase(std::remove(m_vChildren.begin(), m_vChildren.end(), gone), m_vChildren.end());
    m_vOwnedDialogs.erase(std::remove(m_vOwnedDialogs.begin(), m_vOwnedDialogs.end(), gone),
                          m_vOwnedDialogs.end());
    if (m_pParent == gone)
        m_pParent = nullptr;
}
