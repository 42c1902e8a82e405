/*
 * Holds one line of text with a caret counted in bytes, and keeps a rendered picture of that text
 * for drawing. Typed characters go to OnChar, editing keys to OnKey and whole texts to OnSetText;
 * an edit in any of them ends in Changed, which renders the picture anew and then informs the
 * parent. Code that calls SetText alone leaves the old picture on show. Update runs the blink
 * clock, and Blt draws background, text and caret from the stored state.
 */
#include "CGEditBox.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "CatchLog.h"
#include "DefaultColors.h"
#include "DialogItemBuilders.h"
#include "GuiPictures.h"
#include "GuiSendPost.h"
#include "IServiceClient.h"
#include "KeyCode.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_EDITBOX, &NewGuiObject<CGEditBox>);
[[maybe_unused]] const bool kBuilder = RegisterItemBuilder(SIT_EDITBOX, &CreateEditBox);

constexpr uint32_t kBlinkMs = 500;

// The range of a Big5 first byte. Second bytes can fall in it too, so this test alone cannot tell
// which half of a character a byte is.
bool IsLeadByte(int byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

} // namespace

CGEditBox::CGEditBox() {
    m_pfnProc = &CGEditBoxProc;
    m_pfnClassProc = &CGEditBoxProc;
    guiSetDefaultColors(this);
}

CGEditBox::~CGEditBox() {
    guiReleasePicture(&m_hTextPicture);
}

// Stores the caret unclamped; GUIM_EDITBOX_SETCARET limits it to the text length before calling.
// Like the setters below, it answers the old value.
int CGEditBox::SetCaret(int caret) {
    return std::exchange(m_nCaret, caret);
}
int CGEditBox::SetReadOnly(int flag) {
    return std::exchange(m_bReadOnly, flag);
}
// 1 centres, 2 sets right, other values left. Blt obeys a new value at once, but the text picture
// keeps its old alignment until UpdateText runs.
int CGEditBox::SetAlign(int align) {
    return std::exchange(m_nAlign, align);
}
int CGEditBox::SetLimit(int limit) {
    return std::exchange(m_nLimit, limit);
}
int CGEditBox::SetNumber(int flag) {
    return std::exchange(m_bNumber, flag);
}
int CGEditBox::SetWantReturn(int flag) {
    return std::exchange(m_bWantReturn, flag);
}

void CGEditBox::OnFocus(CGObject*) {
    m_bFocused = 1;
}
void CGEditBox::OnKillFocus(CGObject*) {
    m_bFocused = 0;
}

void CGEditBox::OnInit() {
    CatchLogLines(
        m_pLog, [&] { UpdateText(); }, "CGEditBox::OnInit catch exception!",
        "CGEditBox::OnInitcatch unknow exception!");
}

void CGEditBox::Update(int elapsed) {
    m_dwBlinkTime += static_cast<uint32_t>(elapsed);
    if (m_dwBlinkTime >= kBlinkMs) {
        m_bCaretOn = m_bCaretOn ? 0 : 1;
        // Subtracting rather than zeroing keeps the remainder: 620 ms toggles the caret and leaves
        // 120 towards the next change. One call toggles at most once.
        m_dwBlinkTime -= kBlinkMs;
        // The caret is drawn only in a focused box that takes typing.
        if (m_bFocused && !m_bReadOnly)
            guiSceneChanged();
    }
}

void CGEditBox::UpdateText() {
    CatchLog(
        m_pLog,
        [&] {
            IServiceClient* service = guiService();
            if (!service)
                return;
            guiReleasePicture(&m_hTextPicture);
            tGraphic picture =
                service->TextToGraphic(GetText(), m_pFont, m_wTextColor, m_wBackColor, 1, m_nAlign);
            m_hTextPicture = guiHoldPicture(service, picture);
        },
        "CGEditBox::UpdateText");
}

// The picture is renewed before the parent hears of the change, so its handler finds text and
// picture in step.
void CGEditBox::Changed() {
    UpdateText();
    if (m_pParent)
        guiSendMessage(m_pParent, GUIM_COMMAND, guiMakeCommand(m_nID, GUIN_EDITCHANGE), guiPtrL(this));
}

// Walks from the start, as only the pairing of the earlier bytes tells a lead from a trail. With
// bytes A4 A4 A4 and position 3, the first two pair up and the third is a lone lead, so the answer
// is true; at position 2 the pair is complete and the answer is false.
bool CGEditBox::LeadPendingAt(IServiceClient* service, int position) const {
    const char* text = GetText();
    int i = 0;
    while (i < position) {
        if (i + 1 < position && service->IsDoubleByteCode(static_cast<unsigned char>(text[i]),
                                                          static_cast<unsigned char>(text[i + 1])) == 1) {
            i += 2;
            continue;
        }
        if (i == position - 1)
            return IsLeadByte(static_cast<unsigned char>(text[i]));
        ++i;
    }
    return false;
}

// Null leaves the box untouched and answers 0. A text set this way reports a change to the parent,
// as typing does.
GUIRESULT CGEditBox::OnSetText(const char* text) {
    if (!text)
        return 0;
    size_t length = std::strlen(text);
    // The limit counts bytes. Its starting value of -1 becomes 4294967295 here, in effect no
    // limit.
    size_t keep = std::min(length, static_cast<size_t>(static_cast<uint32_t>(m_nLimit)));
    IServiceClient* service = guiService();
    if (keep < length && service) {
        // Cut at a character boundary, never between a lead and its trail.
        size_t i = 0;
        while (i < keep) {
            size_t step =
                i + 1 < length && service->IsDoubleByteCode(static_cast<unsigned char>(text[i]),
                                                            static_cast<unsigned char>(text[i + 1])) == 1
                    ? 2
                    : 1;
            // With a limit of 3 and two double-byte characters, i reaches 2 and the next step
            // would make 4, so 2 bytes are kept.
            if (i + step > keep)
                break;
            i += step;
        }
        keep = i;
    }
    SetText(std::string(text, keep).c_str());
    m_nCaret = static_cast<int>(keep);
    Changed();
    return 1;
}

// Answers 0 for a key it consumed and GUI_NOT_HANDLED for one that CGEditBoxProc passes on to
// guiDefProc. Caret moves are not reported to the parent, as the text stays the same.
GUIRESULT CGEditBox::OnKey(int key) {
    std::string text = GetText();
    int length = static_cast<int>(text.size());
    IServiceClient* service = guiService();
    switch (key) {
    case KEY_END:
        m_nCaret = length;
        return 0;
    case KEY_HOME:
        m_nCaret = 0;
        return 0;
    case KEY_LEFT:
    case KEY_UP: {
        if (!service)
            return GUI_NOT_HANDLED;
        // Asks the service about the byte before the caret and steps back by 2 when it belongs to
        // a double-byte character, so the caret never rests between the halves.
        int step =
            m_nCaret >= 2 && service->IsLocalCharacterCode(text.c_str(), length, m_nCaret - 1) == 1 ? 2 : 1;
        m_nCaret = std::max(m_nCaret - step, 0);
        return 0;
    }
    case KEY_RIGHT:
    case KEY_DOWN: {
        if (!service)
            return GUI_NOT_HANDLED;
        // The length test comes first, so the second byte is read only when there is one.
        int step = m_nCaret + 1 < length &&
                           service->IsDoubleByteCode(static_cast<unsigned char>(text[m_nCaret]),
                                                     static_cast<unsigned char>(text[m_nCaret + 1])) == 1
                       ? 2
                       : 1;
        m_nCaret = std::min(m_nCaret + step, length);
        return 0;
    }
    case KEY_INSERT:
        return 0;
    case KEY_DELETE: {
        if (m_bReadOnly)
            return 0;
        if (!service)
            return GUI_NOT_HANDLED;
        if (m_nCaret >= length)
            return 0;
        int count = m_nCaret + 1 < length &&
                            service->IsDoubleByteCode(static_cast<unsigned char>(text[m_nCaret]),
                                                      static_cast<unsigned char>(text[m_nCaret + 1])) == 1
                        ? 2
                        : 1;
        text.erase(static_cast<size_t>(m_nCaret), static_cast<size_t>(count));
        SetText(text.c_str());
        Changed();
        return 0;
    }
    default:
        return GUI_NOT_HANDLED;
    }
}

GUIRESULT CGEditBox::OnChar(int character) {
    if (m_bReadOnly)
        return 0;
    // CGEditBoxProc returns this answer as it is, without guiDefProc, so the sender learns that
    // the key was not taken.
    if ((character == CHAR_RETURN || character == CHAR_NEWLINE) && !m_bWantReturn)
        return GUI_NOT_HANDLED;
    IServiceClient* service = guiService();
    if (!service)
        return GUI_NOT_HANDLED;
    std::string text = GetText();
    int length = static_cast<int>(text.size());
    // SetCaret accepts any number, and the insert and erase below need a position inside the
    // string.
    m_nCaret = std::clamp(m_nCaret, 0, length);
    // Handled before the limit and digit tests, so a full or number-only box can still be erased.
    if (character == CHAR_BACK) {
        if (m_nCaret == 0)
            return 0;
        int count =
            m_nCaret >= 2 && service->IsLocalCharacterCode(text.c_str(), length, m_nCaret - 1) == 1 ? 2 : 1;
        text.erase(static_cast<size_t>(m_nCaret - count), static_cast<size_t>(count));
        SetText(text.c_str());
        m_nCaret = std::max(m_nCaret - count, 0);
        Changed();
        return 0;
    }
    if (character == CHAR_ESCAPE)
        return GUI_NOT_HANDLED;
    uint32_t limit = static_cast<uint32_t>(m_nLimit);
    if (static_cast<uint32_t>(length) >= limit)
        return 0;
    if (m_bNumber && (character < '0' || character > '9'))
        return 0;
    // With a limit of 10, a lead byte is taken at length 8 and refused at length 9. Its trail then
    // arrives at length 9 with the lead pending, and passes.
    int byte = character & 0xFF;
    // A lead byte needs room for its trail too, so the text never ends in half a character.
    if (IsLeadByte(byte) && !LeadPendingAt(service, m_nCaret) && static_cast<uint32_t>(length) + 2 > limit)
        return 0;
    text.insert(text.begin() + m_nCaret, static_cast<char>(byte));
    SetText(text.c_str());
    ++m_nCaret;
    Changed();
    return 0;
}

int CGEditBox::Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
                   uint8_t alpha, uint8_t flags) {
    return CatchLog(
        m_pLog,
        [&] {
            IServiceClient* service = guiService();
            tGraphic background = guiPictureOf(m_hGraphic);
            if (!service || !background)
                return 0;
            int gw = service->GraphicWidth(background);
            int gh = service->GraphicHeight(background);
            int w = std::min({width, m_nWidth, gw});
            int h = std::min({height, m_nHeight, gh});
            service->Blt(background, surface, dstX, dstY, srcX, srcY, w, h, alpha, flags);
            tGraphic textPicture = guiPictureOf(m_hTextPicture);
            int tw = textPicture ? service->GraphicWidth(textPicture) : 0;
            int th = textPicture ? service->GraphicHeight(textPicture) : 0;
            // With a background 100 wide and text 40 wide, the text starts at 30 when centred, at
            // 58 when set right and at 4 otherwise.
            int u = m_nAlign == 1 ? (gw - tw) / 2 : m_nAlign == 2 ? gw - tw - 2 : 4;
            int v = (gh - th) / 2;
            if (textPicture) {
                int drawW = std::min(tw, w - u);
                int drawH = std::min(th, h - v);
                if (drawW > 0 && drawH > 0)
                    service->Blt(textPicture, surface, dstX + u, dstY + v, 0, 0, drawW, drawH, alpha, flags);
            }
            if (!m_bReadOnly && m_bFocused && m_bCaretOn) {
                int advance = 0;
                bool measured = true;
                // An empty text or a caret at 0 needs no measuring, and the caret stands at the
                // text's start. If measuring fails, no caret is drawn.
                if (m_nCaret > 0 && *GetText()) {
                    int cy = 0;
                    measured = service->GetTextExtent(m_pFont, GetText(), m_nCaret, &advance, &cy) != 0;
                }
                if (measured) {
                    int x = dstX + u + advance;
                    for (int line = 0; line < 2; ++line) {
                        service->MoveTo(surface, x + line, dstY + 2, nullptr, nullptr);
                        service->LineTo(surface, x + line, dstY + gh - 2, m_wTextColor);
                    }
                }
            }
            return 1;
        },
        "CGEditBox::Blt(%p, %d, %d, %d, %d, %d, %d, %d, %d)", static_cast<void*>(surface), dstX, dstY, srcX,
        srcY, width, height, static_cast<int>(alpha), static_cast<int>(flags));
}

GUIRESULT CGEditBoxProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    auto* box = static_cast<CGEditBox*>(object);
    if (!box)
        return GUI_NOT_HANDLED;
    switch (message) {
    case GUIM_SETTEXT:
        return box->OnSetText(guiParamPtr<const char>(lParam));
    case GUIM_KEYDOWN: {
        GUIRESULT answer = box->OnKey(static_cast<int>(wParam));
        if (answer != GUI_NOT_HANDLED)
            return answer;
        break;
    }
    case GUIM_CHAR:
        return box->OnChar(static_cast<int>(wParam));
    case GUIM_EDITBOX_SETCARET: {
        uint32_t length = static_cast<uint32_t>(std::strlen(box->GetText()));
        // Taken as unsigned, a wParam of -1 is the largest value and so puts the caret at the end
        // of the text.
        uint32_t caret = std::min(static_cast<uint32_t>(wParam), length);
        box->SetCaret(static_cast<int>(caret));
        // The two halves carry the same number, as the box has a caret but no selected range:
        // caret 5 gives 0x00050005.
        return static_cast<GUIRESULT>(((caret & 0xFFFFu) << 16) | (caret & 0xFFFFu));
    }
    case GUIM_EDITBOX_GETSEL: {
        int caret = box->GetCaret();
        // Either pointer may be null. They receive the whole caret, while the packed answer holds
        // its low 16 bits.
        if (int* start = guiParamPtr<int>(wParam))
            *start = caret;
        if (int* end = guiParamPtr<int>(lParam))
            *end = caret;
        uint32_t c = static_cast<uint32_t>(caret) & 0xFFFFu;
        return static_cast<GUIRESULT>((c << 16) | c);
    }
    case GUIM_EDITBOX_SETLIMIT:
        box->SetLimit(static_cast<int>(wParam));
        return 0;
    case GUIM_EDITBOX_GETLIMIT:
        return box->GetLimit();
    default:
        break;
    }
    return guiDefProc(object, message, wParam, lParam);
}

CGObject* CreateEditBox(RCItemNode* item, CGObject* parent) {
    return BuildItem("CreateEditBox", SIT_EDITBOX, item, parent, [&](IServiceClient* service) -> CGObject* {
        ItemPicture picture = LoadItemPicture(service, service->GetItemFile(item), PictureNeed::Required);
        if (!picture.usable)
            return nullptr;
        PartialObject guard(MakePictureWidget(OBJ_EDITBOX, picture));
        auto* box = static_cast<CGEditBox*>(guard.Get());
        GiveItemPicture(box, picture);
        SetUsualFields(service, box, item, parent);
        box->SetFocusable(1);
        SetTextLook(service, box);
        box->OnInit();
        int editStyle = service->GetItemEditStyle(item);
        if (editStyle & GES_READONLY)
            box->SetReadOnly(1);
        if (editStyle & GES_CENTER)
            box->SetAlign(1);
        // Tested after the centre style, so right wins if the item sets both.
        if (editStyle & GES_RIGHT)
            box->SetAlign(2);
        if (editStyle & GES_NUMBER)
            box->SetNumber(1);
        if (editStyle & GES_WANTRETURN)
            box->SetWantReturn(1);
        ApplyItemStyle(box, service->GetItemStyle(item));
        return guard.Release();
    });
}
