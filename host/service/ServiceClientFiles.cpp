// The service object's files, paths, folders, token readers, settings and score
// templates. Each unit logs its operation's line itself ("CServiceClientW32::..."),
// so these forward without a second handler.
#include "CServiceClientW32.h"

#include "FileOpenTable.h"
#include "FilePaths.h"
#include "ScoreTemplates.h"
#include "Settings.h"
#include "TokenReaders.h"

// The file members keep no state in this object: the index Open returns belongs to the table
// behind FileOpenTable::Instance(), and Read, Write, Seek, Close and the rest must be given that
// same index.
int CServiceClientW32::Open(const char* path, int flags) {
    return FileOpenTable::Instance().Open(path, flags);
}
int CServiceClientW32::Read(int index, void* buffer, int size) {
    return FileOpenTable::Instance().Read(index, buffer, size);
}
int CServiceClientW32::Write(int index, const void* buffer, int size) {
    return FileOpenTable::Instance().Write(index, buffer, size);
}
int CServiceClientW32::Close(int index) {
    return FileOpenTable::Instance().Close(index);
}
// The offset is a long but the result is an int, so a position above 2,147,483,647 cannot be
// returned even where long has 64 bits. Size and FilePosition share that limit.
int CServiceClientW32::Seek(int index, long offset, int origin) {
    return FileOpenTable::Instance().Seek(index, offset, origin);
}
int CServiceClientW32::Size(int index) {
    return FileOpenTable::Instance().Size(index);
}
int CServiceClientW32::FilePosition(int index) {
    return FileOpenTable::Instance().FilePosition(index);
}
// The result is an int and not a char, so it can hold values outside the 256 byte values. Keep it
// in an int until it has been tested.
int CServiceClientW32::GetChar(int index) {
    return FileOpenTable::Instance().GetChar(index);
}
int CServiceClientW32::PutChar(int index, int character) {
    return FileOpenTable::Instance().PutChar(index, character);
}
// EOF is a macro of <cstdio>, so a member with that bare name would not compile wherever that
// header is included.
int CServiceClientW32::EOF_(int index) {
    return FileOpenTable::Instance().EOF_(index);
}

// The leading :: is essential here and in the members below. The member hides the free function of
// the same name, so without it the call would reach itself and recurse until the stack runs out.
void CServiceClientW32::SplitPath(const char* path, char* drive, char* dir, char* fname, char* ext) {
    ::SplitPath(path, drive, dir, fname, ext);
}
// The destination comes first here, while SplitPath takes its source first. Both begin with a
// path, so swapping the two conventions is easy to miss.
void CServiceClientW32::MakePath(char* path, const char* drive, const char* dir, const char* fname,
                                 const char* ext) {
    ::MakePath(path, drive, dir, fname, ext);
}
// These limits are run-time calls and cannot size a plain array. SoundService uses constants such
// as kMaxPath for its stack buffers instead.
int CServiceClientW32::MaxPath() {
    return ::MaxPath();
}
int CServiceClientW32::MaxDrive() {
    return ::MaxDrive();
}
int CServiceClientW32::MaxDir() {
    return ::MaxDir();
}
int CServiceClientW32::MaxFName() {
    return ::MaxFName();
}
int CServiceClientW32::MaxExt() {
    return ::MaxExt();
}
const char* CServiceClientW32::LocalDataFolder() {
    return ::LocalDataFolder();
}
const char* CServiceClientW32::DataFolder() {
    return ::DataFolder();
}
// PlaySpeech builds its paths from this folder, while music and effects come from SoundFolder.
const char* CServiceClientW32::LocalSoundFolder() {
    return ::LocalSoundFolder();
}
const char* CServiceClientW32::SoundFolder() {
    return ::SoundFolder();
}
int CServiceClientW32::FileExists(const char* path) {
    return ::FileExists(path);
}

// No setting is cached in this object: each getter asks the settings unit again.
int CServiceClientW32::BGMConfig() {
    return ::BGMConfig();
}
int CServiceClientW32::SoundEffectConfig() {
    return ::SoundEffectConfig();
}
int CServiceClientW32::SpeechEffectConfig() {
    return ::SpeechEffectConfig();
}
int CServiceClientW32::FunnyAnimationConfig() {
    return ::FunnyAnimationConfig();
}
int CServiceClientW32::ChatBubbleConfig() {
    return ::ChatBubbleConfig();
}
int CServiceClientW32::SystemCursorConfig() {
    return ::SystemCursorConfig();
}
int CServiceClientW32::MoneyDisplayConfig() {
    return ::MoneyDisplayConfig();
}
int CServiceClientW32::SpeechToneConfig() {
    return ::SpeechToneConfig();
}
int CServiceClientW32::PromptDiscardedTileConfig() {
    return ::PromptDiscardedTileConfig();
}
// The value goes on unchanged and unchecked, so any range rule has to be kept by the caller or by
// the settings unit.
int CServiceClientW32::SaveBGMConfig(int value) {
    return ::SaveBGMConfig(value);
}
int CServiceClientW32::SaveSoundEffectConfig(int value) {
    return ::SaveSoundEffectConfig(value);
}
int CServiceClientW32::SaveSpeechEffectConfig(int value) {
    return ::SaveSpeechEffectConfig(value);
}
int CServiceClientW32::SaveFunnyAnimationConfig(int value) {
    return ::SaveFunnyAnimationConfig(value);
}
int CServiceClientW32::SaveChatBubbleConfig(int value) {
    return ::SaveChatBubbleConfig(value);
}
int CServiceClientW32::SaveSystemCursorConfig(int value) {
    return ::SaveSystemCursorConfig(value);
}
int CServiceClientW32::SaveMoneyDisplayConfig(int value) {
    return ::SaveMoneyDisplayConfig(value);
}
int CServiceClientW32::SaveSpeechToneConfig(int value) {
    return ::SaveSpeechToneConfig(value);
}
int CServiceClientW32::SavePromptDiscardedTileConfig(int value) {
    return ::SavePromptDiscardedTileConfig(value);
}

// The count is a pointer here and a plain value in SaveScoretemplate. Neither call returns a
// result, unlike LoadActiveGameScore.
void CServiceClientW32::LoadScoretemplate(int kind, int* values, int* count) {
    ::LoadScoretemplate(kind, values, count);
}
void CServiceClientW32::SaveScoretemplate(int kind, const int* values, int count) {
    ::SaveScoretemplate(kind, values, count);
}
// Here kind is a pointer too, whereas LoadScoretemplate is told which kind to load.
int CServiceClientW32::LoadActiveGameScore(int* kind, int* values, int* count) {
    return ::LoadActiveGameScore(kind, values, count);
}

// The cursor is passed by address so that it can be moved, but remaining is passed by value. A
// caller that passes 10 still holds 10 afterwards and must work out the new remainder itself
// before the next Pop call.
int CServiceClientW32::PopInt32(char** cursor, int remaining) {
    return ::PopInt32(cursor, remaining);
}
int CServiceClientW32::PopString(char** cursor, int remaining, char* buffer, int length) {
    return ::PopString(cursor, remaining, buffer, length);
}
// The return value is the byte itself, which leaves no spare value to report an error with.
unsigned char CServiceClientW32::PopUint8(char** cursor, int remaining) {
    return ::PopUint8(cursor, remaining);
}
float CServiceClientW32::PopFloat(char** cursor, int remaining) {
    return ::PopFloat(cursor, remaining);
}
short CServiceClientW32::PopInt16(char** cursor, int remaining) {
    return ::PopInt16(cursor, remaining);
}
