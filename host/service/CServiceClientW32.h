/*
 * Gathers the host's operations on files, settings, the lobby, graphics, windows, avatars, fonts
 * and sound in one object, with a helper object held by value for most of the larger areas.
 * Operations marked override can be reached through the interface; the setters, the string table
 * and avatar operations and the reference accessors need the concrete class. Text and lists filled
 * from the host side, such as the temper records, are read back through the interface by index.
 * The instance, window and sound device start as null and sit beside the helpers. Member order
 * matters, because some helpers take earlier members in their initializers.
 */
#pragma once
// The service object: everything the client and the network component get from
// the host, through IServiceClient. It implements the interface directly, so the
// compiler checks that every operation is there.
#include <cstdint>
#include <vector>

#include "AvatarCache.h"
#include "FontService.h"
#include "IServiceClient.h"
#include "LobbyNotices.h"
#include "PlayerPictures.h"
#include "SoundService.h"
#include "WebPageService.h"
#include "WindowServices.h"
#include "graphics/GraphicServices.h"
#include "plat/Sound.h"
#include "plat/Window.h"

// Only a pointer to this type is returned below, so the incomplete type is enough here. Code that
// reads its fields needs the full definition.
struct AVATAR_CACHE;

// The helpers are members, not pointers, so they are built and destroyed with the service. A
// reference taken from one of the accessors must not be used after the service is gone.
class CServiceClientW32 : public IServiceClient {
public:
    // Files, paths and folders; settings; score templates; token readers (ServiceClientFiles.cpp).
    int Open(const char* path, int flags) override;
    int Read(int index, void* buffer, int size) override;
    int Write(int index, const void* buffer, int size) override;
    int Close(int index) override;
    int Seek(int index, long offset, int origin) override;
    int Size(int index) override;
    int FilePosition(int index) override;
    int GetChar(int index) override;
    int PutChar(int index, int character) override;
    // The trailing underscore keeps the name clear of the EOF macro of <cstdio>, which the
    // preprocessor would replace even in a member declaration.
    int EOF_(int index) override;
    // The four output buffers come without sizes, so the caller must provide enough room for each
    // part before the call.
    void SplitPath(const char* path, char* drive, char* dir, char* fname, char* ext) override;
    void MakePath(char* path, const char* drive, const char* dir, const char* fname,
                  const char* ext) override;
    int MaxPath() override;
    int MaxDrive() override;
    int MaxDir() override;
    int MaxFName() override;
    int MaxExt() override;
    const char* LocalDataFolder() override;
    const char* DataFolder() override;
    const char* LocalSoundFolder() override;
    const char* SoundFolder() override;
    int FileExists(const char* path) override;
    int BGMConfig() override;
    int SoundEffectConfig() override;
    int SpeechEffectConfig() override;
    int FunnyAnimationConfig() override;
    int ChatBubbleConfig() override;
    int SystemCursorConfig() override;
    int MoneyDisplayConfig() override;
    int SpeechToneConfig() override;
    int PromptDiscardedTileConfig() override;
    int SaveBGMConfig(int value) override;
    int SaveSoundEffectConfig(int value) override;
    int SaveSpeechEffectConfig(int value) override;
    int SaveFunnyAnimationConfig(int value) override;
    int SaveChatBubbleConfig(int value) override;
    int SaveSystemCursorConfig(int value) override;
    int SaveMoneyDisplayConfig(int value) override;
    int SaveSpeechToneConfig(int value) override;
    int SavePromptDiscardedTileConfig(int value) override;
    void LoadScoretemplate(int kind, int* values, int* count) override;
    void SaveScoretemplate(int kind, const int* values, int count) override;
    int LoadActiveGameScore(int* kind, int* values, int* count) override;
    // The cursor is passed by address, so a reader can move the caller's own position. The count
    // of remaining bytes is passed by value, so the caller has to keep it in step itself.
    int PopInt32(char** cursor, int remaining) override;
    int PopString(char** cursor, int remaining, char* buffer, int length) override;
    unsigned char PopUint8(char** cursor, int remaining) override;
    float PopFloat(char** cursor, int remaining) override;
    short PopInt16(char** cursor, int remaining) override;

    ResourceScript* OpenResourceScript(const char* path) override;
    void CloseResourceScript(ResourceScript* script) override;
    int GetScriptItemCount(ResourceScript* script) override;
    RCItemNode* GetScriptItem(ResourceScript* script, int index) override;
    ScriptItemType GetItemType(RCItemNode* item) override;
    int GetItemStyle(RCItemNode* item) override;
    int GetItemEditStyle(RCItemNode* item) override;
    int GetItemButtonStyle(RCItemNode* item) override;
    int GetItemListStyle(RCItemNode* item) override;
    const char* GetItemCaption(RCItemNode* item) override;
    int GetItemId(RCItemNode* item) override;
    int GetItemX(RCItemNode* item) override;
    int GetItemY(RCItemNode* item) override;
    int GetItemWidth(RCItemNode* item) override;
    int GetItemHeight(RCItemNode* item) override;
    int GetItemParam5(RCItemNode* item) override;
    int GetItemParam6(RCItemNode* item) override;
    const char* GetItemFile(RCItemNode* item) override;
    const char* GetItemFile2(RCItemNode* item) override;
    const char* GetItemFile3(RCItemNode* item) override;
    const char* GetItemFile4(RCItemNode* item) override;
    int GetBorder1X(RCItemNode* item) override;
    int GetBorder1Y(RCItemNode* item) override;
    const char* GetBorder1File(RCItemNode* item) override;
    int GetBorder2X(RCItemNode* item) override;
    int GetBorder2Y(RCItemNode* item) override;
    const char* GetBorder2File(RCItemNode* item) override;
    int GetChildCount(RCItemNode* item) override;
    RCItemNode* GetChild(RCItemNode* item, int index) override;
    int GetStaticId() override;
    int LoadRCString(int id, char* buffer, int length) override;
    const char* GetProfileString(int key) override;
    // Lobby notices, temper texts and the rogue list (ServiceClientLobby.cpp).
    int LobbyNotifyWindow() override;
    int LobbyRequestNew() override;
    int LobbyNotifyStatus2() override;
    int LobbyNotifyStatus1() override;
    // In LobbyNotices this also tells the load meter that loading is over, and it returns 1
    // whatever the send gives.
    int LobbyRequestEncodeNickname() override;
    int GetRogueCount() override;
    // LobbyNotices returns the number of bytes copied without the terminator. A bad index, a null
    // buffer or a length of 0 or less gives 0, and so does a length of 1, which leaves room for
    // the terminator alone.
    int GetRogue(int index, char* buffer, int length) override;
    int LobbyRequestMatch() override;
    int GetTemperCount() override;
    // There is no length argument. The records in LobbyNotices are cut to kMaxTemperText bytes
    // when they are added, so a buffer of kMaxTemperText + 1 bytes holds any of them with its
    // terminator.
    int GetTemperData(int index, int* id, char* buffer) override;
    int OpenWithExplorer(const char* parameters) override;

    // Package pictures, screen buffers and drawing (ServiceClientGraphics.cpp).
    tGraphic MakeVov8(const char* bmpPath, int r, int g, int b, int crop, int* size) override;
    tGraphic MakeVov8(const char* bmpPath, int* size) override;
    tGraphic MakeVov8(const char* bmpPath, const char* alphaPath, int crop, int* size) override;
    tGraphic MakeVov8(const char* bmpPath, int keyX, int keyY, int crop, int* size) override;
    tGraphic LoadVov8(const char* packagePath, int index) override;
    ScreenBuffer* CreateScreenBuffer(int width, int height, int color) override;
    int ScreenBufferPitch(ScreenBuffer* buffer) override;
    uint16_t* ScreenBufferBits(ScreenBuffer* buffer) override;
    void ClearScreenBuffer(ScreenBuffer* buffer, int unused) override;
    void FreeScreenBuffer(ScreenBuffer* buffer) override;
    int ScreenBufferWidth(ScreenBuffer* buffer) override;
    int ScreenBufferHeight(ScreenBuffer* buffer) override;
    ScreenBuffer* SetScreenBuffer(ScreenBuffer* buffer) override;
    ScreenBuffer* GetScreenBuffer() override;
    int Blt(tGraphic graphic, ScreenBuffer* dst, int dstX, int dstY, int srcX, int srcY, int width,
            int height, int alpha, int flags) override;
    GraphicFreeFn GraphicFreeCallback() override;
    int MakeColor(int r, int g, int b) override;
    int GraphicWidth(tGraphic graphic) override;
    int GraphicHeight(tGraphic graphic) override;
    int MoveTo(ScreenBuffer* buffer, int x, int y, int* oldX, int* oldY) override;
    int LineTo(ScreenBuffer* buffer, int x, int y, int color) override;
    int IntersectRect_(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2, int* x, int* y, int* w,
                       int* h) override;
    // Hands out the member itself, not a copy, so changes made through the reference are changes
    // to the service's own state.
    GraphicServices& Graphics() { return m_graphics; }

    // Window, cursor, keys, message box, tooltip and trace; player pictures; avatars
    // (ServiceClientWindow.cpp).
    int ShowSystemCursor(int show) override;
    int GetCursorPosition(int* x, int* y) override;
    int GetKeyStatus(int keyCode) override;
    int ShowMainWindow(int show) override;
    int MoveMainWindow(int x, int y, int width, int height) override;
    int ScreenWidth() override;
    int ScreenHeight() override;
    int MessageBox_(const char* text, const char* caption) override;
    void ActivateToolTip(const char* text) override;
    void DeactivateToolTip() override;
    void TraceMessage(const char* text) override;
    tGraphic CreateCharacterGraphic(int character, int code) override;
    tGraphic CreateMedalGraphic(int medal) override;
    tGraphic CreateGuildMarkGraphic(int guild) override;
    tGraphic CreatePhotoGraphic(int userId, int* state) override;
    tGraphic CreateGuildTrophyGraphic(int trophy) override;
    int GetMedalName(int medal, char* buffer, int length) override;
    int GetMedalInfo(int medal, int* first, int* second, int* steps, int* count) override;
    int GetGuildName(int guild, char* buffer, int length) override;
    int GetGuildTrophyName(int trophy, char* buffer, int length) override;
    int QueryAvatarGraphic(int id) override;
    int GetAvatarLayerCount(int id) override;
    int GetAvatarData(int id, int index, int* layer, int* x, int* y, tGraphic* graphic, int* frameCount,
                      IntList* frameOrder) override;
    int GetAvatarFrame(int* a, int* b, int* c, int* d) override;
    void FreeAvatarData(int id) override;
    int IsToolTipActive() const { return m_windowServices.IsToolTipActive(); }
    const char* GetToolTipText() const { return m_windowServices.GetToolTipText(); }
    WindowServices& Windows() { return m_windowServices; }
    PlayerPictures& Pictures() { return m_playerPictures; }
    AvatarCache& Avatars() { return m_avatarCache; }

    int CharToTCharCopy(char* dst, const char* src) override;
    int TCharToCharCopy(char* dst, const char* src) override;
    uint32_t TickCount() override;
    uint32_t ElapsedTime() override;

    // Host-only operations.
    void* SetInstance(void* instance);
    plat::WindowHandle SetMainWindow(plat::WindowHandle window);
    plat::SoundDevice* SetDirectSound(plat::SoundDevice* device);
    // This and the two getters after it return the stored value as it is, which is null on a newly
    // built service, so early callers must be ready for null.
    void* Instance() const { return m_pInstance; }
    plat::WindowHandle MainWindow() const { return m_hMainWindow; }
    plat::SoundDevice* DirectSound() const { return m_pDirectSound; }

    int LoadStringTables();
    void CreateToolTipControl();
    int InitVovPack();
    void ReleaseVovPack();
    int GetAvatarCacheCount();
    int GetPendingAvatar(int* id);
    AVATAR_CACHE* FindAvatarCache(int id);
    int RelineAvatar(int id);
    int AvatarReceived(int id);
    // dst holds kWCharCopyCapacity bytes.
    int WCharToTCharCopy(char* dst, const char16_t* src);
    static constexpr size_t kWCharCopyCapacity = 260;
    // LobbyNotices adds the record at the end without looking for the id. A repeated id therefore
    // gives a second record, and the index used by GetTemperData follows the order of arrival.
    void AppendTemperData(int id, const char* text);
    void AppendRogueList(const char* name);
    // The temper texts and rogue names the lobby link fills.
    LobbyNotices& Notices() { return m_lobbyNotices; }
    // The web pages OpenWithExplorer opens.
    WebPageService& WebPages() { return m_webPages; }

    // Fonts and text pictures (ServiceClientFonts.cpp).
    int TextOutToBuffer(ScreenBuffer* buffer, int x, int y, int width, int height, const char* text,
                        int textColor, int backColor, tFont font) override;
    // FontService walks the text from its start to decide this, so text must point at a character
    // boundary. Starting in the middle of a double-byte character can shift every pairing after
    // it.
    int IsLocalCharacterCode(const char* text, int length, int pos) override;
    int IsDoubleByteCode(int lead, int trail) override;
    // Width comes before height here, while the platform call in FontService takes height first.
    // Swapping them compiles without a warning, since both are int.
    tFont CreateFont_(const char* face, int width, int height) override;
    // The size is in tenths of a point and comes before the face, the reverse of CreateFont_. For
    // a 9 point font pass 90, which becomes a height of -12.
    tFont CreatePointFont_(int pointTenths, const char* face) override;
    // Either output may be null if only one measure is wanted. With both null FontService returns
    // 0, even though the text itself could be measured.
    int GetTextExtent(tFont font, const char* text, int length, int* cx, int* cy) override;
    tGraphic TextToGraphic(const char* text, tFont font, int textColor, int backColor, int keyed,
                           int unused) override;
    // The handle is invalid after this call, and every copy of it with it. A null handle gives 0
    // and changes nothing.
    int DeleteFont_(tFont font) override;
    // With keyed equal to 1, FontService replaces backColor by the complement of textColor, so the
    // colour passed in has no effect then.
    tGraphic ToolTipGraphic(const char* text, tFont font, int textColor, int backColor, int keyed,
                            int align) override;
    tGraphic CreateToolTipGraphic(const char* text, tFont font, int textColor, int backColor) override;

    // Sound (ServiceClientSound.cpp); the registry operations are host-only.
    Handle__ PlaySpeech(int gender, int tone, int index) override;
    Handle__ PlayBGM(int n) override;
    Handle__ PlaySoundEffect(int n) override;
    void PlaySound_(Handle__ sound, int loop) override;
    int StopSound(Handle__ sound) override;
    int ReleaseSound(Handle__ sound) override;
    int IsPlaying(Handle__ sound) override;
    int RegSound(const char* path, Handle__ sound);
    int QuerySound(const char* path, Handle__* sound);
    int UnregSound(Handle__ sound);

private:
    uint32_t m_dwClockBase = 0;
    // Members are initialised in the order of their declaration. This handle and m_pInstance stand
    // above the helpers that receive them, so both already hold nullptr when those helpers are
    // built.
    plat::WindowHandle m_hMainWindow = nullptr;
    void* m_pInstance = nullptr;
    plat::SoundDevice* m_pDirectSound = nullptr;
    LobbyNotices m_lobbyNotices;
    WebPageService m_webPages;
    GraphicServices m_graphics;
    WindowServices m_windowServices{m_hMainWindow, m_pInstance};
    // The service passes itself on while it is still being built. The avatar cache, sound and font
    // members below do not exist yet at this point, so the PlayerPictures constructor must not
    // reach them through that reference.
    PlayerPictures m_playerPictures{*this, m_hMainWindow};
    // The initializer calls a method of m_graphics, so m_graphics has to stay declared above this
    // member; otherwise the call would be made on an object not yet constructed.
    AvatarCache m_avatarCache{m_graphics.GraphicFreeCallback()};
    SoundService m_sound;
    // FontService has no data members. Its count of live fonts is one variable in FontService.cpp,
    // so a second service object would share that count.
    FontService m_fonts;
};

// The host's one service object.
CServiceClientW32& ServiceClient();
