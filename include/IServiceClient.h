/*
 * Gives the client library and the network component their calls into the host for files,
 * pictures, resource scripts, fonts, sound, settings and the lobby. The object arrives through
 * AttachServiceClientInterface of IClient or AttachServiceServerInterface of IServer, and each
 * operation is then reached through its virtual slot. Order and signatures are therefore the
 * contract between separately built modules: inserting or removing a method moves the slots after
 * it. Many groups are sequences: open, use and close a file or script, ask for a count before
 * fetching by index, obtain a sound handle before stopping or releasing it.
 */
#pragma once
// The host's service interface: everything the client library and the network
// component get from the host. Slot 0 is the destructor; the operations follow in
// their fixed slot order (noted every ten). The client's own texts call this
// object CMJService.
#include <cstdint>

#include "FontHandle.h"
#include "Graphic.h"
#include "Handle.h"
#include "ScreenBuffer.h"
#include "ScriptItemType.h"

// Declarations are enough here because the interface passes these types by pointer only. Code that
// builds an IntList for GetAvatarData still needs include/IntList.h.
class IntList;
// Scripts and their nodes stay opaque to callers, who read them through the getters below; the
// host can change their layout without touching this interface.
struct ResourceScript;
struct RCItemNode;

class IServiceClient {
public:
    virtual ~IServiceClient() = default;

    // Files: indexes into the service's file-open table.
    virtual int Open(const char* path, int flags) = 0; // 1
    // Sizes are int, so one transfer cannot exceed 2,147,483,647 bytes.
    virtual int Read(int index, void* buffer, int size) = 0;
    virtual int Write(int index, const void* buffer, int size) = 0;
    virtual int Close(int index) = 0;
    // long is 32 bits wide on some platforms and 64 on others, so both sides of the interface must
    // be built with the same data model.
    virtual int Seek(int index, long offset, int origin) = 0; // origin 0 start, 1 current, 2 end
    virtual int Size(int index) = 0;
    virtual int FilePosition(int index) = 0;
    virtual int GetChar(int index) = 0;
    virtual int PutChar(int index, int character) = 0;
    // EOF is a macro of <cstdio>, hence the trailing underscore.
    virtual int EOF_(int index) = 0; // 10

    // Paths.
    virtual void SplitPath(const char* path, char* drive, char* dir, char* fname, char* ext) = 0;
    // The output path has no length argument, so the caller must supply enough room itself;
    // MaxPath and the queries after it are the sizes this interface offers for path buffers.
    virtual void MakePath(char* path, const char* drive, const char* dir, const char* fname,
                          const char* ext) = 0;
    virtual int MaxPath() = 0;
    virtual int MaxDrive() = 0;
    virtual int MaxDir() = 0;
    virtual int MaxFName() = 0;
    virtual int MaxExt() = 0;

    // Package pictures.
    virtual tGraphic MakeVov8(const char* bmpPath, int r, int g, int b, int crop, int* size) = 0; // 18
    // The four MakeVov8 overloads differ in argument count (6, 2, 4 and 5), which is what selects
    // one. Keep the counts distinct: a literal 0 converts both to int and to a pointer, so
    // overloads of equal length could become ambiguous.
    virtual tGraphic MakeVov8(const char* bmpPath, int* size) = 0;
    virtual tGraphic MakeVov8(const char* bmpPath, const char* alphaPath, int crop, int* size) = 0; // 20
    virtual tGraphic MakeVov8(const char* bmpPath, int keyX, int keyY, int crop, int* size) = 0;
    virtual tGraphic LoadVov8(const char* packagePath, int index) = 0;

    // Folders and the existence test.
    virtual const char* LocalDataFolder() = 0;
    virtual const char* DataFolder() = 0;
    virtual const char* LocalSoundFolder() = 0;
    virtual const char* SoundFolder() = 0;
    virtual int FileExists(const char* path) = 0;

    // Resource scripts and string tables.
    virtual ResourceScript* OpenResourceScript(const char* path) = 0;
    // The counterpart of OpenResourceScript. Nodes have no release call of their own, so finish
    // with the nodes of a script before closing it.
    virtual void CloseResourceScript(ResourceScript* script) = 0;
    virtual int GetScriptItemCount(ResourceScript* script) = 0; // 30
    virtual RCItemNode* GetScriptItem(ResourceScript* script, int index) = 0;
    // Every kind of node has the same C++ type, so this result is what a caller can branch on
    // before choosing among the getters below.
    virtual ScriptItemType GetItemType(RCItemNode* item) = 0;
    virtual int GetItemStyle(RCItemNode* item) = 0;
    virtual int GetItemEditStyle(RCItemNode* item) = 0;
    virtual int GetItemButtonStyle(RCItemNode* item) = 0;
    virtual int GetItemListStyle(RCItemNode* item) = 0;
    virtual const char* GetItemCaption(RCItemNode* item) = 0;
    virtual int GetItemId(RCItemNode* item) = 0;
    virtual int GetItemX(RCItemNode* item) = 0;
    virtual int GetItemY(RCItemNode* item) = 0; // 40
    virtual int GetItemWidth(RCItemNode* item) = 0;
    virtual int GetItemHeight(RCItemNode* item) = 0;
    virtual int GetItemParam5(RCItemNode* item) = 0;
    virtual int GetItemParam6(RCItemNode* item) = 0;
    virtual const char* GetItemFile(RCItemNode* item) = 0;
    virtual const char* GetItemFile2(RCItemNode* item) = 0;
    virtual const char* GetItemFile3(RCItemNode* item) = 0;
    virtual const char* GetItemFile4(RCItemNode* item) = 0;
    virtual int GetBorder1X(RCItemNode* item) = 0;
    virtual int GetBorder1Y(RCItemNode* item) = 0; // 50
    virtual const char* GetBorder1File(RCItemNode* item) = 0;
    virtual int GetBorder2X(RCItemNode* item) = 0;
    virtual int GetBorder2Y(RCItemNode* item) = 0;
    virtual const char* GetBorder2File(RCItemNode* item) = 0;
    // Children are RCItemNode again, so a whole script is walked by taking the top nodes from
    // GetScriptItem and descending through GetChild.
    virtual int GetChildCount(RCItemNode* item) = 0;
    virtual RCItemNode* GetChild(RCItemNode* item, int index) = 0;
    virtual int GetStaticId() = 0;
    virtual int LoadRCString(int id, char* buffer, int length) = 0;
    virtual const char* GetProfileString(int key) = 0;

    // Screen buffers and drawing.
    virtual ScreenBuffer* CreateScreenBuffer(int width, int height, int color) = 0; // 60
    virtual int ScreenBufferPitch(ScreenBuffer* buffer) = 0;
    // Pixels are 16 bits wide; step from row to row with ScreenBufferPitch instead of assuming
    // that it matches the width.
    virtual uint16_t* ScreenBufferBits(ScreenBuffer* buffer) = 0;
    virtual void ClearScreenBuffer(ScreenBuffer* buffer, int unused) = 0;
    virtual void FreeScreenBuffer(ScreenBuffer* buffer) = 0;
    virtual int ScreenBufferWidth(ScreenBuffer* buffer) = 0;
    virtual int ScreenBufferHeight(ScreenBuffer* buffer) = 0;
    virtual ScreenBuffer* SetScreenBuffer(ScreenBuffer* buffer) = 0;
    virtual ScreenBuffer* GetScreenBuffer() = 0;
    // One width and height serve both source and target, so a call describes an unscaled copy: 20
    // by 10 pixels from (srcX, srcY) cover 20 by 10 at (dstX, dstY).
    virtual int Blt(tGraphic graphic, ScreenBuffer* dst, int dstX, int dstY, int srcX, int srcY, int width,
                    int height, int alpha, int flags) = 0;
    // Returns the function itself and frees nothing; the picture is released when the caller
    // invokes that function.
    virtual GraphicFreeFn GraphicFreeCallback() = 0; // 70
    virtual int MakeColor(int r, int g, int b) = 0;
    virtual int GraphicWidth(tGraphic graphic) = 0;
    virtual int GraphicHeight(tGraphic graphic) = 0;
    virtual int MoveTo(ScreenBuffer* buffer, int x, int y, int* oldX, int* oldY) = 0;
    // Only the end point is passed, so the start has to be a position kept from an earlier call
    // such as MoveTo.
    virtual int LineTo(ScreenBuffer* buffer, int x, int y, int color) = 0;

    // Player pictures; the caller owns what they return.
    virtual tGraphic CreateCharacterGraphic(int character, int code) = 0;
    virtual tGraphic CreateMedalGraphic(int medal) = 0;
    virtual tGraphic CreateGuildMarkGraphic(int guild) = 0;
    // Unlike the other picture makers of this group it also reports through *state, so look at
    // both the result and the state.
    virtual tGraphic CreatePhotoGraphic(int userId, int* state) = 0;
    virtual tGraphic CreateGuildTrophyGraphic(int trophy) = 0; // 80

    // Avatars.
    virtual int QueryAvatarGraphic(int id) = 0;
    virtual int GetAvatarLayerCount(int id) = 0;
    // index selects the entry, while *layer is an output, so the two numbers need not agree.
    // frameOrder is a C++ object holding a std::list, which means both modules must share one
    // IntList layout and one standard library ABI.
    virtual int GetAvatarData(int id, int index, int* layer, int* x, int* y, tGraphic* graphic,
                              int* frameCount, IntList* frameOrder) = 0;
    virtual int GetAvatarFrame(int* a, int* b, int* c, int* d) = 0;
    virtual void FreeAvatarData(int id) = 0;
    // Rectangles are an origin plus an extent, not two corners: a span from 10 to 30 is passed as
    // x 10, w 20.
    virtual int IntersectRect_(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2, int* x, int* y,
                               int* w, int* h) = 0;

    // Fonts and text pictures.
    virtual int TextOutToBuffer(ScreenBuffer* buffer, int x, int y, int width, int height, const char* text,
                                int textColor, int backColor, tFont font) = 0;
    virtual int IsLocalCharacterCode(const char* text, int length, int pos) = 0;
    // Pass bytes widened through unsigned char. Where char is signed, the byte 0xA4 would
    // otherwise arrive as -92 instead of 164.
    virtual int IsDoubleByteCode(int lead, int trail) = 0;
    virtual tFont CreateFont_(const char* face, int width, int height) = 0; // 90
    // Size comes first and face second, the reverse of CreateFont_. The size is in tenths of a
    // point, so 12 points is 120.
    virtual tFont CreatePointFont_(int pointTenths, const char* face) = 0;
    virtual int GetTextExtent(tFont font, const char* text, int length, int* cx, int* cy) = 0;
    virtual tGraphic TextToGraphic(const char* text, tFont font, int textColor, int backColor, int keyed,
                                   int unused) = 0;
    virtual int DeleteFont_(tFont font) = 0;

    // Text copies: the destination must hold src with its terminator.
    virtual int CharToTCharCopy(char* dst, const char* src) = 0;
    virtual int TCharToCharCopy(char* dst, const char* src) = 0;

    virtual tGraphic ToolTipGraphic(const char* text, tFont font, int textColor, int backColor, int keyed,
                                    int align) = 0;

    // The millisecond clock; differences are taken in uint32_t.
    virtual uint32_t TickCount() = 0;
    // Unsigned subtraction stays right when a 32-bit millisecond count wraps, after about 49.7
    // days: start 0xFFFFFFF0 and now 0x00000010 give 0x20, or 32 ms.
    virtual uint32_t ElapsedTime() = 0;

    // Medal and guild names.
    virtual int GetMedalName(int medal, char* buffer, int length) = 0; // 100
    // steps receives {frame, delay} pairs.
    virtual int GetMedalInfo(int medal, int* first, int* second, int* steps, int* count) = 0;
    virtual int GetGuildName(int guild, char* buffer, int length) = 0;
    virtual int GetGuildTrophyName(int trophy, char* buffer, int length) = 0;

    // Cursor, keys and window.
    virtual int ShowSystemCursor(int show) = 0;
    virtual int GetCursorPosition(int* x, int* y) = 0;
    virtual int GetKeyStatus(int keyCode) = 0;
    virtual int ShowMainWindow(int show) = 0;
    virtual int MoveMainWindow(int x, int y, int width, int height) = 0;
    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0; // 110

    // Lobby notices and the rogue list.
    virtual int LobbyNotifyWindow() = 0;
    virtual int LobbyRequestNew() = 0;
    virtual int LobbyNotifyStatus2() = 0;
    virtual int LobbyNotifyStatus1() = 0;
    virtual int LobbyRequestEncodeNickname() = 0;
    virtual int GetRogueCount() = 0;
    virtual int GetRogue(int index, char* buffer, int length) = 0;
    virtual int LobbyRequestMatch() = 0;

    // Settings.
    virtual int BGMConfig() = 0;
    // Each getter has its Save counterpart nine slots later, in the same order: this is 120 and
    // SaveSoundEffectConfig is 129. Add a new setting at the end of the interface, since a pair
    // placed here would move the slots behind it.
    virtual int SoundEffectConfig() = 0; // 120
    virtual int SpeechEffectConfig() = 0;
    virtual int FunnyAnimationConfig() = 0;
    virtual int ChatBubbleConfig() = 0;
    virtual int SystemCursorConfig() = 0;
    virtual int MoneyDisplayConfig() = 0;
    virtual int SpeechToneConfig() = 0;
    virtual int PromptDiscardedTileConfig() = 0;
    virtual int SaveBGMConfig(int value) = 0;
    virtual int SaveSoundEffectConfig(int value) = 0;
    virtual int SaveSpeechEffectConfig(int value) = 0; // 130
    virtual int SaveFunnyAnimationConfig(int value) = 0;
    virtual int SaveChatBubbleConfig(int value) = 0;
    virtual int SaveSystemCursorConfig(int value) = 0;
    virtual int SaveMoneyDisplayConfig(int value) = 0;
    virtual int SaveSpeechToneConfig(int value) = 0;
    virtual int SavePromptDiscardedTileConfig(int value) = 0;

    // Score templates.
    virtual void LoadScoretemplate(int kind, int* values, int* count) = 0;
    virtual void SaveScoretemplate(int kind, const int* values, int count) = 0;
    // Here kind is an output, whereas the two calls above take it as the choice of template.
    virtual int LoadActiveGameScore(int* kind, int* values, int* count) = 0;

    // Message token readers; remaining counts the terminator.
    virtual int PopInt32(char** cursor, int remaining) = 0; // 140
    // The cursor is passed by address so that a read can advance it, but remaining is a copy and
    // must be recomputed between reads: once 4 bytes of a 12-byte line are consumed, the next call
    // gets 8.
    virtual int PopString(char** cursor, int remaining, char* buffer, int length) = 0;
    // The value is the whole result, with no separate status to test afterwards.
    virtual unsigned char PopUint8(char** cursor, int remaining) = 0;
    virtual float PopFloat(char** cursor, int remaining) = 0;
    virtual short PopInt16(char** cursor, int remaining) = 0;

    // Sound; handles of the host's own handle table, opaque to the caller.
    virtual Handle__ PlaySpeech(int gender, int tone, int index) = 0;
    // A handle is a 12-byte struct, not a number or pointer; test it against NULL_HANDLE with the
    // operator== of Handle.h.
    virtual Handle__ PlayBGM(int n) = 0;
    virtual Handle__ PlaySoundEffect(int n) = 0;
    virtual void PlaySound_(Handle__ sound, int loop) = 0;
    virtual int StopSound(Handle__ sound) = 0;
    // Handles are passed by value, so this call cannot reset the caller's copies; overwrite them
    // with NULL_HANDLE afterwards.
    virtual int ReleaseSound(Handle__ sound) = 0; // 150
    virtual int IsPlaying(Handle__ sound) = 0;

    // Message box, tooltip and trace.
    virtual int MessageBox_(const char* text, const char* caption) = 0;
    virtual void ActivateToolTip(const char* text) = 0;
    virtual void DeactivateToolTip() = 0;
    virtual tGraphic CreateToolTipGraphic(const char* text, tFont font, int textColor, int backColor) = 0;
    // Takes a finished line, not a format with arguments, so build the text first.
    virtual void TraceMessage(const char* text) = 0;

    // Temper texts and the web page.
    virtual int GetTemperCount() = 0;
    // index is a position below GetTemperCount, while *id receives the entry's own number; keep
    // the id, as RequestToPlayTemper of IClient takes an id and a text.
    virtual int GetTemperData(int index, int* id, char* buffer) = 0; // buffer of 4096 bytes
    // The last slot: operations appended after it leave the existing slot numbers unchanged.
    virtual int OpenWithExplorer(const char* parameters) = 0;        // 159
};
