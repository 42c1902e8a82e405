// The service object's lobby notices, temper texts and rogue list: the notices go
// out as the host's main window.
#include "CServiceClientW32.h"

// m_hMainWindow is read at the time of each call, so the window has to be set before the first
// notice goes out.
int CServiceClientW32::LobbyNotifyWindow() {
    return m_lobbyNotices.LobbyNotifyWindow(m_hMainWindow);
}
int CServiceClientW32::LobbyRequestNew() {
    return m_lobbyNotices.LobbyRequestNew(m_hMainWindow);
}
int CServiceClientW32::LobbyNotifyStatus2() {
    return m_lobbyNotices.LobbyNotifyStatus2(m_hMainWindow);
}
int CServiceClientW32::LobbyNotifyStatus1() {
    return m_lobbyNotices.LobbyNotifyStatus1(m_hMainWindow);
}
int CServiceClientW32::LobbyRequestEncodeNickname() {
    return m_lobbyNotices.LobbyRequestEncodeNickname(m_hMainWindow);
}
int CServiceClientW32::GetRogueCount() {
    return m_lobbyNotices.GetRogueCount();
}
// The buffer's length is passed here, but GetTemperData takes none, so its caller must bring a
// buffer large enough for the text.
int CServiceClientW32::GetRogue(int index, char* buffer, int length) {
    return m_lobbyNotices.GetRogue(index, buffer, length);
}
int CServiceClientW32::LobbyRequestMatch() {
    return m_lobbyNotices.LobbyRequestMatch(m_hMainWindow);
}
int CServiceClientW32::GetTemperCount() {
    return m_lobbyNotices.GetTemperCount();
}
int CServiceClientW32::GetTemperData(int index, int* id, char* buffer) {
    return m_lobbyNotices.GetTemperData(index, id, buffer);
}
// This one goes to m_webPages and involves neither the notices nor the main window.
int CServiceClientW32::OpenWithExplorer(const char* parameters) {
    return m_webPages.OpenWithExplorer(parameters);
}
// The texts are added to the same m_lobbyNotices member that GetTemperCount and GetTemperData ask,
// just as AppendRogueList goes with GetRogue.
void CServiceClientW32::AppendTemperData(int id, const char* text) {
    m_lobbyNotices.AppendTemperData(id, text);
}
void CServiceClientW32::AppendRogueList(const char* name) {
    m_lobbyNotices.AppendRogueList(name);
}
