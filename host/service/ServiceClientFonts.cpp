// The service object's fonts and text pictures: FontService logs each operation's
// line itself, so these forward without a second handler.
#include "CServiceClientW32.h"

// A tFont made by CreateFont_ or CreatePointFont_ is passed back to the same m_fonts member that
// made it.
int CServiceClientW32::TextOutToBuffer(ScreenBuffer* buffer, int x, int y, int width, int height,
                                       const char* text, int textColor, int backColor, tFont font) {
    return m_fonts.TextOutToBuffer(buffer, x, y, width, height, text, textColor, backColor, font);
}
int CServiceClientW32::IsLocalCharacterCode(const char* text, int length, int pos) {
    return m_fonts.IsLocalCharacterCode(text, length, pos);
}
// Both bytes arrive as int and are not masked here. A byte of 0xA4 kept in a signed char would
// arrive as -92, so convert through unsigned char first.
int CServiceClientW32::IsDoubleByteCode(int lead, int trail) {
    return m_fonts.IsDoubleByteCode(lead, trail);
}
// The Windows headers define CreateFont as a macro, which would rewrite a member of that bare
// name. The face comes first here but last in CreatePointFont_.
tFont CServiceClientW32::CreateFont_(const char* face, int width, int height) {
    return m_fonts.CreateFont_(face, width, height);
}
// The size is in tenths of a point, so 12 points are passed as 120.
tFont CServiceClientW32::CreatePointFont_(int pointTenths, const char* face) {
    return m_fonts.CreatePointFont_(pointTenths, face);
}
int CServiceClientW32::GetTextExtent(tFont font, const char* text, int length, int* cx, int* cy) {
    return m_fonts.GetTextExtent(font, text, length, cx, cy);
}
// The last argument is still forwarded; ToolTipGraphic has its align in the same position.
tGraphic CServiceClientW32::TextToGraphic(const char* text, tFont font, int textColor, int backColor,
                                          int keyed, int unused) {
    return m_fonts.TextToGraphic(text, font, textColor, backColor, keyed, unused);
}
int CServiceClientW32::DeleteFont_(tFont font) {
    return m_fonts.DeleteFont_(font);
}
tGraphic CServiceClientW32::ToolTipGraphic(const char* text, tFont font, int textColor, int backColor,
                                           int keyed, int align) {
    return m_fonts.ToolTipGraphic(text, font, textColor, backColor, keyed, align);
}
tGraphic CServiceClientW32::CreateToolTipGraphic(const char* text, tFont font, int textColor, int backColor) {
    return m_fonts.CreateToolTipGraphic(text, font, textColor, backColor);
}
