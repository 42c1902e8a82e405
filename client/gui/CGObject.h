#pragma once
// The base of every widget, every dialog and the table's root object: a node of
// the retained GUI tree with a position, a picture, a text and a procedure.
// Children, parent and owned dialogs are plain references; destroying an object
// unlinks it from everything that can still reach it (guiForgetObject).
#include <cstdint>
#include <vector>

#include "CString_.h"
#include "FontHandle.h"
#include "GuiMessage.h"
#include "Handle.h"
#include "IClientLog.h"
#include "SceneChanges.h"

struct ScreenBuffer;

class CGObject {
public:
    CGObject();
    CGObject(const CGObject&) = delete;
    CGObject& operator=(const CGObject&) = delete;

    virtual ~CGObject();
    virtual int Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
                    uint8_t alpha, uint8_t flags);
    virtual void Update(int elapsed);
    virtual int Show(int flag);
    virtual int Reserved1();
    virtual void OnFocus(CGObject* losing);
    virtual void OnKillFocus(CGObject* gaining);
    virtual void OnInputMoving(int x, int y);
    virtual void OnInputLeave();
    virtual void OnInputPush(int x, int y, int button);
    virtual void OnInputDoubleClick(int x, int y, int button);
    virtual void OnInputRelease(int x, int y, int button);
    virtual int Enable(int flag);
    virtual void OnKeyDown(int key);
    virtual void OnKeyUp(int key);
    virtual void Reserved2(int);
    virtual int Reserved3(int, int);
    virtual GUIPROC SetProc(GUIPROC proc);
    virtual GUIPROC GetProc();
    virtual GUIPROC GetDefProc();
    virtual void OnInit();
    virtual void Copy(const CGObject* source);

    CGObject* SetParent(CGObject* parent);
    CGObject* GetParent() const { return m_pParent; }
    Handle__ SetGraphic(Handle__ graphic);
    Handle__ GetGraphic() const { return m_hGraphic; }
    int SetID(int id);
    int GetID() const { return m_nID; }
    void SetPosition(int x, int y, int z);
    int GetX() const { return m_nX; }
    int GetY() const { return m_nY; }
    int GetZ() const { return m_nZ; }
    void SetWidth(int width) {
        m_nWidth = width;
        guiSceneChanged();
    }
    void SetHeight(int height) {
        m_nHeight = height;
        guiSceneChanged();
    }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    void SetText(const char* text) {
        m_strText = text;
        Changed();
    }
    const char* GetText() const { return m_strText.c_str(); }
    void SetGraphicFile(const char* path) {
        m_strGraphicFile = path;
        guiSceneChanged();
    }
    const char* GetGraphicFile() const { return m_strGraphicFile.c_str(); }
    void SetAlphaFile(const char* path) {
        m_strAlphaFile = path;
        guiSceneChanged();
    }
    const char* GetAlphaFile() const { return m_strAlphaFile.c_str(); }
    int IsVisible() const { return m_bVisible; }
    // A walk over many objects asks for what it reads of the next ones ahead (each object
    // is elsewhere in memory).
    void PrefetchPlace() const { __builtin_prefetch(&m_bVisible); }
    // A change of this object's own picture that stays within its rectangle (an
    // animation's next frame): counted as that area of the screen.
    void ChangedInPlace();
    // A change of how this object draws: the areas of its rectangle and its children's
    // for an object that draws only there with children that do too, else the whole
    // scene.
    void Changed();
    bool DrawnInPlace() const;
    int IsEnabled() const { return m_bEnabled; }
    tFont SetFont(tFont font);
    tFont GetFont() const { return m_pFont; }
    void SetColors(uint16_t textColor, uint16_t backColor);
    uint16_t GetTextColor() const { return m_wTextColor; }
    uint16_t GetBackColor() const { return m_wBackColor; }
    uint8_t SetAlpha(uint8_t alpha);
    uint8_t GetAlpha() const { return m_byAlpha; }
    int SetMirror(int flag);
    int GetMirror() const { return m_bMirror; }
    int SetDraggable(int flag);
    int IsDraggable() const { return m_bDraggable; }
    int SetTabStop(int flag);
    int IsTabStop() const { return m_bTabStop; }
    int SetFocusable(int flag);
    int IsFocusable() const { return m_bFocusable; }
    IClientLog* SetLog(IClientLog* sink);
    IClientLog* GetLog() const { return m_pLog; }

    void AddChild(CGObject* child);
    void RemoveChild(CGObject* child);
    CGObject* GetChild(int index);
    int GetChildCount() const { return static_cast<int>(m_vChildren.size()); }
    CGObject* FindChild(int id);

    void AddOwnedDialog(CGObject* dialog);
    int GetOwnedDialogCount() const { return static_cast<int>(m_vOwnedDialogs.size()); }
    CGObject* GetOwnedDialog(int index) const;
    void ClearOwnedDialogs() { m_vOwnedDialogs.clear(); }

    static int PtInRect(int x, int y, int width, int height, int px, int py);
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Called by guiForgetObject while `gone` is being destroyed: drop every
    // reference this object keeps to it.
    void ForgetReference(CGObject* gone);

    // False for an object whose class keeps the base's empty Update (NewGuiObject says
    // so): the frame's walk passes it by.
    bool HasOwnUpdate() const { return m_bOwnUpdate; }
    void SetOwnUpdate(bool own) { m_bOwnUpdate = own; }
    // Its procedure's timer handling counts each change it makes through the counting
    // setters (the table root's), so a timer message alone counts no change.
    void SetTimerChangesCounted(bool counted) { m_bTimerChangesCounted = counted; }
    bool DrawsInPlace() const { return m_bDrawsInPlace; }
    // Rows above its rectangle its pictures may reach (a raised tile); its place starts
    // that far up.
    virtual int DrawnAbove() const { return 0; }
    bool TimerChangesCounted() const { return m_bTimerChangesCounted; }

protected:
    // What its Blt draws stays within its rectangle (a picture, an animation): with
    // children that draw in place too, a move counts as the two places of each.
    bool m_bDrawsInPlace = false;
    CGObject* m_pParent = nullptr;
    int m_nX = 0;
    int m_nY = 0;
    int m_nZ = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    Handle__ m_hGraphic = NULL_HANDLE;
    CString_ m_strText;
    int m_nID = ID_STATIC;
    int m_bVisible = 0;
    std::vector<CGObject*> m_vChildren;
    CString_ m_strGraphicFile;
    CString_ m_strAlphaFile;
    IClientLog* m_pLog = nullptr;
    int m_bEnabled = 1;
    GUIPROC m_pfnProc = nullptr;
    GUIPROC m_pfnClassProc = nullptr;
    int m_bFocusable = 0;
    tFont m_pFont = nullptr;
    uint16_t m_wTextColor = 0;
    uint16_t m_wBackColor = 0;
    uint8_t m_byAlpha = 255;
    int m_bMirror = 0;
    int m_bDraggable = 0;
    int m_bTabStop = 0;
    std::vector<CGObject*> m_vOwnedDialogs;

private:
    friend class GuiLiveObjects;
    size_t m_nLiveIndex = 0;
    bool m_bOwnUpdate = true;
    bool m_bTimerChangesCounted = false;
};
