/*
 * Implements the client's service object, mostly by passing calls on: script and string queries go
 * to free functions of the same name, and avatar, picture pack and tooltip calls to member
 * objects. It keeps the clock base, the instance pointer, the main window and the sound device
 * itself. ServiceClient gives out the one shared object, so a change made through it is seen by
 * all its callers.
 */
#include "CServiceClientW32.h"

#include <cstring>
#include <string>

#include "CatchLog.h"
#include "CopyString.h"
#include "ErrorLog.h"
#include "HostLogs.h"
#include "ResourceScriptService.h"
#include "StringTables.h"
#include "plat/Clock.h"
#include "plat/LittleEndian.h"
#include "plat/Text.h"

// The resource-script operations live in their own unit; these forward to it.
ResourceScript* CServiceClientW32::OpenResourceScript(const char* path) {
    // The leading :: is needed here and in the forwards below; without it the name would find the
    // member itself and recurse without end.
    return ::OpenResourceScript(path);
}

void CServiceClientW32::CloseResourceScript(ResourceScript* script) {
    ::CloseResourceScript(script);
}

int CServiceClientW32::GetScriptItemCount(ResourceScript* script) {
    return ::GetScriptItemCount(script);
}

// The index is passed on as it comes; no range check happens at this level.
RCItemNode* CServiceClientW32::GetScriptItem(ResourceScript* script, int index) {
    return ::GetScriptItem(script, index);
}

ScriptItemType CServiceClientW32::GetItemType(RCItemNode* item) {
    return ::GetItemType(item);
}

int CServiceClientW32::GetItemStyle(RCItemNode* item) {
    return ::GetItemStyle(item);
}

int CServiceClientW32::GetItemEditStyle(RCItemNode* item) {
    return ::GetItemEditStyle(item);
}

int CServiceClientW32::GetItemButtonStyle(RCItemNode* item) {
    return ::GetItemButtonStyle(item);
}

int CServiceClientW32::GetItemListStyle(RCItemNode* item) {
    return ::GetItemListStyle(item);
}

const char* CServiceClientW32::GetItemCaption(RCItemNode* item) {
    return ::GetItemCaption(item);
}

int CServiceClientW32::GetItemId(RCItemNode* item) {
    return ::GetItemId(item);
}

int CServiceClientW32::GetItemX(RCItemNode* item) {
    return ::GetItemX(item);
}

int CServiceClientW32::GetItemY(RCItemNode* item) {
    return ::GetItemY(item);
}

int CServiceClientW32::GetItemWidth(RCItemNode* item) {
    return ::GetItemWidth(item);
}

int CServiceClientW32::GetItemHeight(RCItemNode* item) {
    return ::GetItemHeight(item);
}

int CServiceClientW32::GetItemParam5(RCItemNode* item) {
    return ::GetItemParam5(item);
}

int CServiceClientW32::GetItemParam6(RCItemNode* item) {
    return ::GetItemParam6(item);
}

const char* CServiceClientW32::GetItemFile(RCItemNode* item) {
    return ::GetItemFile(item);
}

const char* CServiceClientW32::GetItemFile2(RCItemNode* item) {
    return ::GetItemFile2(item);
}

const char* CServiceClientW32::GetItemFile3(RCItemNode* item) {
    return ::GetItemFile3(item);
}

const char* CServiceClientW32::GetItemFile4(RCItemNode* item) {
    return ::GetItemFile4(item);
}

int CServiceClientW32::GetBorder1X(RCItemNode* item) {
    return ::GetBorder1X(item);
}

int CServiceClientW32::GetBorder1Y(RCItemNode* item) {
    return ::GetBorder1Y(item);
}

const char* CServiceClientW32::GetBorder1File(RCItemNode* item) {
    return ::GetBorder1File(item);
}

int CServiceClientW32::GetBorder2X(RCItemNode* item) {
    return ::GetBorder2X(item);
}

int CServiceClientW32::GetBorder2Y(RCItemNode* item) {
    return ::GetBorder2Y(item);
}

const char* CServiceClientW32::GetBorder2File(RCItemNode* item) {
    return ::GetBorder2File(item);
}

int CServiceClientW32::GetChildCount(RCItemNode* item) {
    return ::GetChildCount(item);
}

RCItemNode* CServiceClientW32::GetChild(RCItemNode* item, int index) {
    return ::GetChild(item, index);
}

int CServiceClientW32::GetStaticId() {
    return ::GetStaticId();
}

// The buffer and its length go on together, so length must be the real size of buffer.
int CServiceClientW32::LoadRCString(int id, char* buffer, int length) {
    return ::LoadRCString(id, buffer, length);
}

const char* CServiceClientW32::GetProfileString(int key) {
    return ::GetProfileString(key);
}

// No size is passed along, so the caller must provide a dst with room for the copy. The casts make
// the log show the two addresses, as %p expects, and not the text.
int CServiceClientW32::CharToTCharCopy(char* dst, const char* src) {
    return CatchLog(
        ErrorLogSink, [&] { return CopyString(dst, src); }, "CServiceClientW32::CharToTCharCopy(%p, %p)",
        static_cast<const void*>(dst), static_cast<const void*>(src));
}

// Both character types are plain char here, so this direction is the same copy as CharToTCharCopy.
int CServiceClientW32::TCharToCharCopy(char* dst, const char* src) {
    return CatchLog(
        ErrorLogSink, [&] { return CopyString(dst, src); }, "CServiceClientW32::TCharToCharCopy(%p, %p)",
        static_cast<const void*>(dst), static_cast<const void*>(src));
}

// Reading the clock also restarts the measurement: each call moves the base from which the next
// ElapsedTime counts.
uint32_t CServiceClientW32::TickCount() {
    m_dwClockBase = plat::tickCount();
    return m_dwClockBase;
}

uint32_t CServiceClientW32::ElapsedTime() {
    return CatchLog(
        ErrorLogSink,
        [&] {
            // Saved first, because TickCount overwrites m_dwClockBase and the difference would
            // otherwise be 0. Unsigned subtraction also survives the counter's wrap: from
            // 0xFFFFFFF0 to 0x10 gives 32.
            uint32_t base = m_dwClockBase;
            IServiceClient* self = this;
            return static_cast<uint32_t>(self->TickCount() - base);
        },
        "CServiceClientW32::ElapsedTime");
}

// The old pointer is returned so the caller can put it back; neither the old nor the new one is
// freed here. SetMainWindow and SetDirectSound follow the same pattern.
void* CServiceClientW32::SetInstance(void* instance) {
    void* previous = m_pInstance;
    m_pInstance = instance;
    return previous;
}

plat::WindowHandle CServiceClientW32::SetMainWindow(plat::WindowHandle window) {
    plat::WindowHandle previous = m_hMainWindow;
    m_hMainWindow = window;
    return previous;
}

plat::SoundDevice* CServiceClientW32::SetDirectSound(plat::SoundDevice* device) {
    plat::SoundDevice* previous = m_pDirectSound;
    m_pDirectSound = device;
    // m_sound holds its own setting of the device, so both must change together or sounds would go
    // on using the previous one.
    m_sound.SetDevice(device);
    return previous;
}

int CServiceClientW32::LoadStringTables() {
    ::LoadStringTables();
    // Called for its side effect: it sets the clock base, so a first ElapsedTime counts from the
    // end of loading. The result of this method is 0 in every case.
    TickCount();
    return 0;
}

void CServiceClientW32::CreateToolTipControl() {
    m_windowServices.CreateToolTipControl();
}

int CServiceClientW32::InitVovPack() {
    // Set before the pack is opened, so that the log is already in place while InitVovPack runs.
    m_graphics.SetLog(&ClientLog());
    return m_graphics.InitVovPack();
}

void CServiceClientW32::ReleaseVovPack() {
    m_graphics.ReleaseVovPack();
}

int CServiceClientW32::GetAvatarCacheCount() {
    return m_avatarCache.GetAvatarCacheCount();
}

int CServiceClientW32::GetPendingAvatar(int* id) {
    return m_avatarCache.GetPendingAvatar(id);
}

// The entry still belongs to the cache; don't keep the pointer past the freeing of that avatar.
AVATAR_CACHE* CServiceClientW32::FindAvatarCache(int id) {
    return m_avatarCache.FindAvatarCache(id);
}

int CServiceClientW32::RelineAvatar(int id) {
    return m_avatarCache.RelineAvatar(id);
}

// Call this once the entry's szHandle has been filled; 0 means that no layers were built and the
// avatar is still waiting if it is known.
int CServiceClientW32::AvatarReceived(int id) {
    return m_avatarCache.AvatarReceived(id);
}

// Names read from UTF-16 package tables; the caller's buffer holds 260 bytes, so the
// text is cut there (never inside a Big5 pair) rather than copied past it.
int CServiceClientW32::WCharToTCharCopy(char* dst, const char16_t* src) {
    return CatchLog(
        ErrorLogSink,
        [&] {
            // A null on either side returns 0 and leaves dst as it was.
            if (!dst || !src)
                return 0;
            std::string bytes;
            // The converter takes bytes, so each unit is written low byte first, whatever the
            // machine's own order: U+4E2D becomes 2D 4E. The text ends at the first zero unit,
            // which isn't copied.
            for (const char16_t* p = src; *p; ++p)
                plat::appendLe16(bytes, *p);
            // A name that had to be cut still returns 1, so the caller can't tell it from a whole
            // one.
            plat::copyCp950(dst, kWCharCopyCapacity, plat::utf16leToCp950(bytes));
            return 1;
        },
        "CServiceClientW32::WCharToTCharCopy(%p, %p)", static_cast<void*>(dst),
        static_cast<const void*>(src));
}

CServiceClientW32& ServiceClient() {
    // Built on the first call and kept until the program ends; since C++11 the language makes that
    // first construction happen once even if threads race for it.
    static CServiceClientW32 service;
    return service;
}
