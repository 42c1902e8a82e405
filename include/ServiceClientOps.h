#pragma once
// Every operation of IServiceClient in slot order (slot 0, the destructor, left
// out): X(result, name, key, (parameters), (arguments)). The key tells the four
// MakeVov8 overloads apart. It generates the recording fake and the golden-order test.
#include "IServiceClient.h"

// One operation a line, so the table reads like the interface it lists; the
// formatter would wrap and realign the rows.
// clang-format off
#define TILEHALL_SERVICE_CLIENT_OPS(X) \
    X(int, Open, Open, (const char* path, int flags), (path, flags)) \
    X(int, Read, Read, (int index, void* buffer, int size), (index, buffer, size)) \
    X(int, Write, Write, (int index, const void* buffer, int size), (index, buffer, size)) \
    X(int, Close, Close, (int index), (index)) \
    X(int, Seek, Seek, (int index, long offset, int origin), (index, offset, origin)) \
    X(int, Size, Size, (int index), (index)) \
    X(int, FilePosition, FilePosition, (int index), (index)) \
    X(int, GetChar, GetChar, (int index), (index)) \
    X(int, PutChar, PutChar, (int index, int character), (index, character)) \
    X(int, EOF_, EOF_, (int index), (index)) \
    X(void, SplitPath, SplitPath, (const char* path, char* drive, char* dir, char* fname, char* ext), (path, drive, dir, fname, ext)) \
    X(void, MakePath, MakePath, (char* path, const char* drive, const char* dir, const char* fname, const char* ext), (path, drive, dir, fname, ext)) \
    X(int, MaxPath, MaxPath, (), ()) \
    X(int, MaxDrive, MaxDrive, (), ()) \
    X(int, MaxDir, MaxDir, (), ()) \
    X(int, MaxFName, MaxFName, (), ()) \
    X(int, MaxExt, MaxExt, (), ()) \
    X(tGraphic, MakeVov8, MakeVov8Rgb, (const char* bmpPath, int r, int g, int b, int crop, int* size), (bmpPath, r, g, b, crop, size)) \
    X(tGraphic, MakeVov8, MakeVov8Plain, (const char* bmpPath, int* size), (bmpPath, size)) \
    X(tGraphic, MakeVov8, MakeVov8Alpha, (const char* bmpPath, const char* alphaPath, int crop, int* size), (bmpPath, alphaPath, crop, size)) \
    X(tGraphic, MakeVov8, MakeVov8Pixel, (const char* bmpPath, int keyX, int keyY, int crop, int* size), (bmpPath, keyX, keyY, crop, size)) \
    X(tGraphic, LoadVov8, LoadVov8, (const char* packagePath, int index), (packagePath, index)) \
    X(const char*, LocalDataFolder, LocalDataFolder, (), ()) \
    X(const char*, DataFolder, DataFolder, (), ()) \
    X(const char*, LocalSoundFolder, LocalSoundFolder, (), ()) \
    X(const char*, SoundFolder, SoundFolder, (), ()) \
    X(int, FileExists, FileExists, (const char* path), (path)) \
    X(ResourceScript*, OpenResourceScript, OpenResourceScript, (const char* path), (path)) \
    X(void, CloseResourceScript, CloseResourceScript, (ResourceScript* script), (script)) \
    X(int, GetScriptItemCount, GetScriptItemCount, (ResourceScript* script), (script)) \
    X(RCItemNode*, GetScriptItem, GetScriptItem, (ResourceScript* script, int index), (script, index)) \
    X(ScriptItemType, GetItemType, GetItemType, (RCItemNode* item), (item)) \
    X(int, GetItemStyle, GetItemStyle, (RCItemNode* item), (item)) \
    X(int, GetItemEditStyle, GetItemEditStyle, (RCItemNode* item), (item)) \
    X(int, GetItemButtonStyle, GetItemButtonStyle, (RCItemNode* item), (item)) \
    X(int, GetItemListStyle, GetItemListStyle, (RCItemNode* item), (item)) \
    X(const char*, GetItemCaption, GetItemCaption, (RCItemNode* item), (item)) \
    X(int, GetItemId, GetItemId, (RCItemNode* item), (item)) \
    X(int, GetItemX, GetItemX, (RCItemNode* item), (item)) \
    X(int, GetItemY, GetItemY, (RCItemNode* item), (item)) \
    X(int, GetItemWidth, GetItemWidth, (RCItemNode* item), (item)) \
    X(int, GetItemHeight, GetItemHeight, (RCItemNode* item), (item)) \
    X(int, GetItemParam5, GetItemParam5, (RCItemNode* item), (item)) \
    X(int, GetItemParam6, GetItemParam6, (RCItemNode* item), (item)) \
    X(const char*, GetItemFile, GetItemFile, (RCItemNode* item), (item)) \
    X(const char*, GetItemFile2, GetItemFile2, (RCItemNode* item), (item)) \
    X(const char*, GetItemFile3, GetItemFile3, (RCItemNode* item), (item)) \
    X(const char*, GetItemFile4, GetItemFile4, (RCItemNode* item), (item)) \
    X(int, GetBorder1X, GetBorder1X, (RCItemNode* item), (item)) \
    X(int, GetBorder1Y, GetBorder1Y, (RCItemNode* item), (item)) \
    X(const char*, GetBorder1File, GetBorder1File, (RCItemNode* item), (item)) \
    X(int, GetBorder2X, GetBorder2X, (RCItemNode* item), (item)) \
    X(int, GetBorder2Y, GetBorder2Y, (RCItemNode* item), (item)) \
    X(const char*, GetBorder2File, GetBorder2File, (RCItemNode* item), (item)) \
    X(int, GetChildCount, GetChildCount, (RCItemNode* item), (item)) \
    X(RCItemNode*, GetChild, GetChild, (RCItemNode* item, int index), (item, index)) \
    X(int, GetStaticId, GetStaticId, (), ()) \
    X(int, LoadRCString, LoadRCString, (int id, char* buffer, int length), (id, buffer, length)) \
    X(const char*, GetProfileString, GetProfileString, (int key), (key)) \
    X(ScreenBuffer*, CreateScreenBuffer, CreateScreenBuffer, (int width, int height, int color), (width, height, color)) \
    X(int, ScreenBufferPitch, ScreenBufferPitch, (ScreenBuffer* buffer), (buffer)) \
    X(uint16_t*, ScreenBufferBits, ScreenBufferBits, (ScreenBuffer* buffer), (buffer)) \
    X(void, ClearScreenBuffer, ClearScreenBuffer, (ScreenBuffer* buffer, int unused), (buffer, unused)) \
    X(void, FreeScreenBuffer, FreeScreenBuffer, (ScreenBuffer* buffer), (buffer)) \
    X(int, ScreenBufferWidth, ScreenBufferWidth, (ScreenBuffer* buffer), (buffer)) \
    X(int, ScreenBufferHeight, ScreenBufferHeight, (ScreenBuffer* buffer), (buffer)) \
    X(ScreenBuffer*, SetScreenBuffer, SetScreenBuffer, (ScreenBuffer* buffer), (buffer)) \
    X(ScreenBuffer*, GetScreenBuffer, GetScreenBuffer, (), ()) \
    X(int, Blt, Blt, (tGraphic graphic, ScreenBuffer* dst, int dstX, int dstY, int srcX, int srcY, int width, int height, int alpha, int flags), (graphic, dst, dstX, dstY, srcX, srcY, width, height, alpha, flags)) \
    X(GraphicFreeFn, GraphicFreeCallback, GraphicFreeCallback, (), ()) \
    X(int, MakeColor, MakeColor, (int r, int g, int b), (r, g, b)) \
    X(int, GraphicWidth, GraphicWidth, (tGraphic graphic), (graphic)) \
    X(int, GraphicHeight, GraphicHeight, (tGraphic graphic), (graphic)) \
    X(int, MoveTo, MoveTo, (ScreenBuffer* buffer, int x, int y, int* oldX, int* oldY), (buffer, x, y, oldX, oldY)) \
    X(int, LineTo, LineTo, (ScreenBuffer* buffer, int x, int y, int color), (buffer, x, y, color)) \
    X(tGraphic, CreateCharacterGraphic, CreateCharacterGraphic, (int character, int code), (character, code)) \
    X(tGraphic, CreateMedalGraphic, CreateMedalGraphic, (int medal), (medal)) \
    X(tGraphic, CreateGuildMarkGraphic, CreateGuildMarkGraphic, (int guild), (guild)) \
    X(tGraphic, CreatePhotoGraphic, CreatePhotoGraphic, (int userId, int* state), (userId, state)) \
    X(tGraphic, CreateGuildTrophyGraphic, CreateGuildTrophyGraphic, (int trophy), (trophy)) \
    X(int, QueryAvatarGraphic, QueryAvatarGraphic, (int id), (id)) \
    X(int, GetAvatarLayerCount, GetAvatarLayerCount, (int id), (id)) \
    X(int, GetAvatarData, GetAvatarData, (int id, int index, int* layer, int* x, int* y, tGraphic* graphic, int* frameCount, IntList* frameOrder), (id, index, layer, x, y, graphic, frameCount, frameOrder)) \
    X(int, GetAvatarFrame, GetAvatarFrame, (int* a, int* b, int* c, int* d), (a, b, c, d)) \
    X(void, FreeAvatarData, FreeAvatarData, (int id), (id)) \
    X(int, IntersectRect_, IntersectRect_, (int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2, int* x, int* y, int* w, int* h), (x1, y1, w1, h1, x2, y2, w2, h2, x, y, w, h)) \
    X(int, TextOutToBuffer, TextOutToBuffer, (ScreenBuffer* buffer, int x, int y, int width, int height, const char* text, int textColor, int backColor, tFont font), (buffer, x, y, width, height, text, textColor, backColor, font)) \
    X(int, IsLocalCharacterCode, IsLocalCharacterCode, (const char* text, int length, int pos), (text, length, pos)) \
    X(int, IsDoubleByteCode, IsDoubleByteCode, (int lead, int trail), (lead, trail)) \
    X(tFont, CreateFont_, CreateFont_, (const char* face, int width, int height), (face, width, height)) \
    X(tFont, CreatePointFont_, CreatePointFont_, (int pointTenths, const char* face), (pointTenths, face)) \
    X(int, GetTextExtent, GetTextExtent, (tFont font, const char* text, int length, int* cx, int* cy), (font, text, length, cx, cy)) \
    X(tGraphic, TextToGraphic, TextToGraphic, (const char* text, tFont font, int textColor, int backColor, int keyed, int unused), (text, font, textColor, backColor, keyed, unused)) \
    X(int, DeleteFont_, DeleteFont_, (tFont font), (font)) \
    X(int, CharToTCharCopy, CharToTCharCopy, (char* dst, const char* src), (dst, src)) \
    X(int, TCharToCharCopy, TCharToCharCopy, (char* dst, const char* src), (dst, src)) \
    X(tGraphic, ToolTipGraphic, ToolTipGraphic, (const char* text, tFont font, int textColor, int backColor, int keyed, int align), (text, font, textColor, backColor, keyed, align)) \
    X(uint32_t, TickCount, TickCount, (), ()) \
    X(uint32_t, ElapsedTime, ElapsedTime, (), ()) \
    X(int, GetMedalName, GetMedalName, (int medal, char* buffer, int length), (medal, buffer, length)) \
    X(int, GetMedalInfo, GetMedalInfo, (int medal, int* first, int* second, int* steps, int* count), (medal, first, second, steps, count)) \
    X(int, GetGuildName, GetGuildName, (int guild, char* buffer, int length), (guild, buffer, length)) \
    X(int, GetGuildTrophyName, GetGuildTrophyName, (int trophy, char* buffer, int length), (trophy, buffer, length)) \
    X(int, ShowSystemCursor, ShowSystemCursor, (int show), (show)) \
    X(int, GetCursorPosition, GetCursorPosition, (int* x, int* y), (x, y)) \
    X(int, GetKeyStatus, GetKeyStatus, (int keyCode), (keyCode)) \
    X(int, ShowMainWindow, ShowMainWindow, (int show), (show)) \
    X(int, MoveMainWindow, MoveMainWindow, (int x, int y, int width, int height), (x, y, width, height)) \
    X(int, ScreenWidth, ScreenWidth, (), ()) \
    X(int, ScreenHeight, ScreenHeight, (), ()) \
    X(int, LobbyNotifyWindow, LobbyNotifyWindow, (), ()) \
    X(int, LobbyRequestNew, LobbyRequestNew, (), ()) \
    X(int, LobbyNotifyStatus2, LobbyNotifyStatus2, (), ()) \
    X(int, LobbyNotifyStatus1, LobbyNotifyStatus1, (), ()) \
    X(int, LobbyRequestEncodeNickname, LobbyRequestEncodeNickname, (), ()) \
    X(int, GetRogueCount, GetRogueCount, (), ()) \
    X(int, GetRogue, GetRogue, (int index, char* buffer, int length), (index, buffer, length)) \
    X(int, LobbyRequestMatch, LobbyRequestMatch, (), ()) \
    X(int, BGMConfig, BGMConfig, (), ()) \
    X(int, SoundEffectConfig, SoundEffectConfig, (), ()) \
    X(int, SpeechEffectConfig, SpeechEffectConfig, (), ()) \
    X(int, FunnyAnimationConfig, FunnyAnimationConfig, (), ()) \
    X(int, ChatBubbleConfig, ChatBubbleConfig, (), ()) \
    X(int, SystemCursorConfig, SystemCursorConfig, (), ()) \
    X(int, MoneyDisplayConfig, MoneyDisplayConfig, (), ()) \
    X(int, SpeechToneConfig, SpeechToneConfig, (), ()) \
    X(int, PromptDiscardedTileConfig, PromptDiscardedTileConfig, (), ()) \
    X(int, SaveBGMConfig, SaveBGMConfig, (int value), (value)) \
    X(int, SaveSoundEffectConfig, SaveSoundEffectConfig, (int value), (value)) \
    X(int, SaveSpeechEffectConfig, SaveSpeechEffectConfig, (int value), (value)) \
    X(int, SaveFunnyAnimationConfig, SaveFunnyAnimationConfig, (int value), (value)) \
    X(int, SaveChatBubbleConfig, SaveChatBubbleConfig, (int value), (value)) \
    X(int, SaveSystemCursorConfig, SaveSystemCursorConfig, (int value), (value)) \
    X(int, SaveMoneyDisplayConfig, SaveMoneyDisplayConfig, (int value), (value)) \
    X(int, SaveSpeechToneConfig, SaveSpeechToneConfig, (int value), (value)) \
    X(int, SavePromptDiscardedTileConfig, SavePromptDiscardedTileConfig, (int value), (value)) \
    X(void, LoadScoretemplate, LoadScoretemplate, (int kind, int* values, int* count), (kind, values, count)) \
    X(void, SaveScoretemplate, SaveScoretemplate, (int kind, const int* values, int count), (kind, values, count)) \
    X(int, LoadActiveGameScore, LoadActiveGameScore, (int* kind, int* values, int* count), (kind, values, count)) \
    X(int, PopInt32, PopInt32, (char** cursor, int remaining), (cursor, remaining)) \
    X(int, PopString, PopString, (char** cursor, int remaining, char* buffer, int length), (cursor, remaining, buffer, length)) \
    X(unsigned char, PopUint8, PopUint8, (char** cursor, int remaining), (cursor, remaining)) \
    X(float, PopFloat, PopFloat, (char** cursor, int remaining), (cursor, remaining)) \
    X(short, PopInt16, PopInt16, (char** cursor, int remaining), (cursor, remaining)) \
    X(Handle__, PlaySpeech, PlaySpeech, (int gender, int tone, int index), (gender, tone, index)) \
    X(Handle__, PlayBGM, PlayBGM, (int n), (n)) \
    X(Handle__, PlaySoundEffect, PlaySoundEffect, (int n), (n)) \
    X(void, PlaySound_, PlaySound_, (Handle__ sound, int loop), (sound, loop)) \
    X(int, StopSound, StopSound, (Handle__ sound), (sound)) \
    X(int, ReleaseSound, ReleaseSound, (Handle__ sound), (sound)) \
    X(int, IsPlaying, IsPlaying, (Handle__ sound), (sound)) \
    X(int, MessageBox_, MessageBox_, (const char* text, const char* caption), (text, caption)) \
    X(void, ActivateToolTip, ActivateToolTip, (const char* text), (text)) \
    X(void, DeactivateToolTip, DeactivateToolTip, (), ()) \
    X(tGraphic, CreateToolTipGraphic, CreateToolTipGraphic, (const char* text, tFont font, int textColor, int backColor), (text, font, textColor, backColor)) \
    X(void, TraceMessage, TraceMessage, (const char* text), (text)) \
    X(int, GetTemperCount, GetTemperCount, (), ()) \
    X(int, GetTemperData, GetTemperData, (int index, int* id, char* buffer), (index, id, buffer)) \
    X(int, OpenWithExplorer, OpenWithExplorer, (const char* parameters), (parameters))
// clang-format on
