// The service object's sound: SoundService logs each operation's line itself, so
// these forward without a second handler.
#include "CServiceClientW32.h"

// Playback is started before the handle comes back. NULL_HANDLE means that the numbers were out of
// range or the file could not be loaded.
Handle__ CServiceClientW32::PlaySpeech(int gender, int tone, int index) {
    return m_sound.PlaySpeech(gender, tone, index);
}
Handle__ CServiceClientW32::PlayBGM(int n) {
    return m_sound.PlayBGM(n);
}
Handle__ CServiceClientW32::PlaySoundEffect(int n) {
    return m_sound.PlaySoundEffect(n);
}
// Only a loop value of exactly 1 repeats the sound; 2 plays it once.
void CServiceClientW32::PlaySound_(Handle__ sound, int loop) {
    m_sound.PlaySound_(sound, loop);
}
int CServiceClientW32::StopSound(Handle__ sound) {
    return m_sound.StopSound(sound);
}
// The path is forgotten along with the handle, so the next request for it reads the file again.
int CServiceClientW32::ReleaseSound(Handle__ sound) {
    return m_sound.ReleaseSound(sound);
}
int CServiceClientW32::IsPlaying(Handle__ sound) {
    return m_sound.IsPlaying(sound);
}
int CServiceClientW32::RegSound(const char* path, Handle__ sound) {
    return m_sound.RegSound(path, sound);
}
int CServiceClientW32::QuerySound(const char* path, Handle__* sound) {
    return m_sound.QuerySound(path, sound);
}
int CServiceClientW32::UnregSound(Handle__ sound) {
    return m_sound.UnregSound(sound);
}
