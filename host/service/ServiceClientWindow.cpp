// The service object's window, cursor, key, message-box, tooltip and trace
// services, player pictures and avatar cache: each forwards to its unit.
#include "CServiceClientW32.h"

// The window members hold no state of their own here; each passes its arguments unchanged to
// m_windowServices and hands back its result.
int CServiceClientW32::ShowSystemCursor(int show) {
    return m_windowServices.ShowSystemCursor(show);
}
// The position comes back through the two pointers, which leaves the return value free for a
// status.
int CServiceClientW32::GetCursorPosition(int* x, int* y) {
    return m_windowServices.GetCursorPosition(x, y);
}
int CServiceClientW32::GetKeyStatus(int keyCode) {
    return m_windowServices.GetKeyStatus(keyCode);
}
int CServiceClientW32::ShowMainWindow(int show) {
    return m_windowServices.ShowMainWindow(show);
}
// The target is given as a position and a size, not as the right and bottom edges of a rectangle.
int CServiceClientW32::MoveMainWindow(int x, int y, int width, int height) {
    return m_windowServices.MoveMainWindow(x, y, width, height);
}
int CServiceClientW32::ScreenWidth() {
    return m_windowServices.ScreenWidth();
}
int CServiceClientW32::ScreenHeight() {
    return m_windowServices.ScreenHeight();
}
// The text comes before the caption. No owner window is passed, and the bare name MessageBox is a
// macro in the Windows headers.
int CServiceClientW32::MessageBox_(const char* text, const char* caption) {
    return m_windowServices.MessageBox_(text, caption);
}
void CServiceClientW32::ActivateToolTip(const char* text) {
    m_windowServices.ActivateToolTip(text);
}
void CServiceClientW32::DeactivateToolTip() {
    m_windowServices.DeactivateToolTip();
}
// Only finished text can be passed, with no values beside it, so callers format their message
// first.
void CServiceClientW32::TraceMessage(const char* text) {
    m_windowServices.TraceMessage(text);
}

// The picture members return a tGraphic straight from m_playerPictures, and this object keeps no
// reference to it.
tGraphic CServiceClientW32::CreateCharacterGraphic(int character, int code) {
    return m_playerPictures.CreateCharacterGraphic(character, code);
}
tGraphic CServiceClientW32::CreateMedalGraphic(int medal) {
    return m_playerPictures.CreateMedalGraphic(medal);
}
tGraphic CServiceClientW32::CreateGuildMarkGraphic(int guild) {
    return m_playerPictures.CreateGuildMarkGraphic(guild);
}
// The photo is the only picture here with a second output: state is filled in besides the returned
// graphic.
tGraphic CServiceClientW32::CreatePhotoGraphic(int userId, int* state) {
    return m_playerPictures.CreatePhotoGraphic(userId, state);
}
tGraphic CServiceClientW32::CreateGuildTrophyGraphic(int trophy) {
    return m_playerPictures.CreateGuildTrophyGraphic(trophy);
}
// The three name lookups write into the caller's buffer and pass its length on, so length must be
// the buffer's real size.
int CServiceClientW32::GetMedalName(int medal, char* buffer, int length) {
    return m_playerPictures.GetMedalName(medal, buffer, length);
}
int CServiceClientW32::GetMedalInfo(int medal, int* first, int* second, int* steps, int* count) {
    return m_playerPictures.GetMedalInfo(medal, first, second, steps, count);
}
int CServiceClientW32::GetGuildName(int guild, char* buffer, int length) {
    return m_playerPictures.GetGuildName(guild, buffer, length);
}
int CServiceClientW32::GetGuildTrophyName(int trophy, char* buffer, int length) {
    return m_playerPictures.GetGuildTrophyName(trophy, buffer, length);
}

// The avatar calls work on one m_avatarCache by id, so the same id has to be used for the query,
// the layer count, the layer data and the final free.
int CServiceClientW32::QueryAvatarGraphic(int id) {
    return m_avatarCache.QueryAvatarGraphic(id);
}
int CServiceClientW32::GetAvatarLayerCount(int id) {
    return m_avatarCache.GetAvatarLayerCount(id);
}
// One call describes a single layer, chosen by index, through seven output pointers;
// GetAvatarLayerCount gives the number of layers for the id.
int CServiceClientW32::GetAvatarData(int id, int index, int* layer, int* x, int* y, tGraphic* graphic,
                                     int* frameCount, IntList* frameOrder) {
    return m_avatarCache.GetAvatarData(id, index, layer, x, y, graphic, frameCount, frameOrder);
}
int CServiceClientW32::GetAvatarFrame(int* a, int* b, int* c, int* d) {
    return m_avatarCache.GetAvatarFrame(a, b, c, d);
}
// Nothing is returned, so a caller cannot tell whether the id was held.
void CServiceClientW32::FreeAvatarData(int id) {
    m_avatarCache.FreeAvatarData(id);
}
