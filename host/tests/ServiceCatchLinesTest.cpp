// Every service operation with a catch-log-rethrow frame, made to throw from inside
// it: the one line it writes, for a thrown text and for anything else, and the same
// exception reaching the caller. Operations without a frame are listed with why, so
// the table covers every slot of IServiceClient.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CServiceClientW32.h"
#include "ErrorLog.h"
#include "HandleTable.h"
#include "HostLogs.h"
#include "ModuleLog.h"
#include "ServiceClientOps.h"
#include "SysError.h"
#include "TestEnv.h"
#include "tests/FrameFault.h"

namespace {

// Declared apart from its definition because GCC does not take the attribute in this place on a
// definition. With it, the compiler checks the arguments of each expected line against its format.
std::string F(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string F(const char* format, ...) {
    // A longer line would be cut at 511 characters by vsnprintf, and the comparison with the log
    // would then fail.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

// %p expects a void pointer, and arguments passed through an ellipsis are not converted to one, so
// typed pointers go through here first.
const void* P(const void* p) {
    return p;
}

// The Read and Write lines print the buffer with %d: its address's low 32 bits.
int AsInt(const void* p) {
    // The address goes through uintptr_t because a pointer cannot be cast straight to a narrower
    // int. For example 0x7FFF12345678 keeps 0x12345678 and prints as 305419896; if the top bit of
    // the low half is set, the number comes out negative.
    return static_cast<int>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)));
}

// One row of a test table: an operation, how to call it, and the exact lines it must log. The
// target type is a parameter so that the interface's table and the host's table can share
// CheckFrames. A row with an empty call is passed over there, but its key still counts when the
// table is compared with the interface's slots.
template <class Target> struct CatchRowOf {
    const char* key;                   // as in TILEHALL_SERVICE_CLIENT_OPS, or the name
    std::function<void(Target&)> call; // empty: the operation has no frame
    std::string textLine;              // for a thrown text
    std::string otherLine;             // for anything else
};
using CatchRow = CatchRowOf<IServiceClient>;
// The host's own operations, outside the interface.
using HostRow = CatchRowOf<CServiceClientW32>;

// The counterpart of Row for operations that take the concrete client. Both append the same two
// endings to where, so where must hold the operation's name with its arguments exactly as the log
// prints them.
HostRow HostOp(const char* key, std::function<void(CServiceClientW32&)> call, const std::string& where) {
    return {key, std::move(call), where + " catch exception!", where + " catch unknow exception!"};
}

CatchRow Row(const char* key, std::function<void(IServiceClient&)> call, const std::string& where) {
    // For Close with handle 3 the expected lines are "CServiceClientW32::Close(3) catch
    // exception!" and "CServiceClientW32::Close(3) catch unknow exception!". The spelling is part
    // of the compared text and has to match the log letter for letter.
    return {key, std::move(call), where + " catch exception!", where + " catch unknow exception!"};
}
// Takes both lines in full, for operations whose two lines do not share one beginning and the
// usual endings. Seek and the colour form of MakeVov8 need it.
CatchRow Lines(const char* key, std::function<void(IServiceClient&)> call, std::string text,
               std::string other) {
    return {key, std::move(call), std::move(text), std::move(other)};
}
// The operation has no handler of its own; why is the comment at the row.
CatchRow NoFrame(const char* key) {
    // The null pointer makes an empty std::function, which CheckFrames tests for before calling.
    return {key, nullptr, "", ""};
}

// Arguments the rows pass: distinct addresses, so a line that swaps or drops one shows.
// The fault is thrown before a body runs, so the opaque ones are never looked at.
struct Args {
    // The rows hold references and pointers into this object, and the expected lines contain its
    // addresses. It must therefore outlive the rows built from it, and the calls must run with the
    // same object the table was made from.
    char buffer[16] = "buffer";
    char text[8] = "ab";
    int a = 0, b = 0, c = 0, d = 0;
    int values[4] = {};
    int steps[8] = {};
    // Points into this same object, so a copied Args would still refer to the original's buffer.
    char* cursor = buffer;
    tGraphic graphicOut = nullptr;
    // Six separate 16-byte blocks lend their addresses to types that the tests cannot or need not
    // build.
    alignas(16) unsigned char opaque[6][16] = {};
    // Hands out the address of block n as a pointer of type T. n must be 0 to 5, and the result
    // may only be passed along or printed, since no object of that type lives there.
    template <class T> T As(int n) { return reinterpret_cast<T>(&opaque[n]); }
};

// Builds one row per interface slot, in slot order, with NoFrame rows holding the places of
// operations that have no handler. Each expected line is made from the same values its call
// passes. Several arguments are deliberately wider than what the log prints: alpha 0x1FF must
// appear as 255, colour 0x12345 as 9029, which is 0x2345, and character 0x141 as 65. For the keyed
// ToolTipGraphic the background 0x1234 is not printed at all; the complement of 0x7C00 in 15 bits
// is, 0x7FFF - 0x7C00 = 1023.
std::vector<CatchRow> ServiceRows(Args& x) {
    // Plain local copies of the pointers, so that the lambdas below can capture them by value.
    auto* const buf = x.buffer;
    auto* const script = x.As<ResourceScript*>(0);
    auto* const screen = x.As<ScreenBuffer*>(1);
    const tGraphic graphic = x.As<tGraphic>(2);
    const tFont font = x.As<tFont>(3);
    auto* const list = x.As<IntList*>(4);
    const Handle__ sound{32, 5, 7};
    // Copied into a string, so the expected lines do not depend on what later happens to the
    // storage behind the returned pointer.
    const std::string soundText = FormatHandle(sound);
    // StopSound logs this address instead of the text. Its row can match only as long as
    // FormatHandle returns the same address on each call.
    const void* soundTextAddress = FormatHandle(sound);
    // For settings that are read without arguments. The key serves as slot key and as the logged
    // name, so it must equal the method's name; the line has no parentheses, as in
    // "CServiceClientW32::BGMConfig catch exception!".
    const auto getter = [](const char* key, int (IServiceClient::*op)()) {
        return Row(
            key, [op](IServiceClient& s) { (s.*op)(); }, std::string("CServiceClientW32::") + key);
    };
    // The saving counterpart: it passes 1, and the line shows it, as in
    // "CServiceClientW32::SaveBGMConfig(1)".
    const auto saver = [](const char* key, int (IServiceClient::*op)(int)) {
        return Row(
            key, [op](IServiceClient& s) { (s.*op)(1); }, std::string("CServiceClientW32::") + key + "(1)");
    };
    // The part shared by both lines of the colour form of MakeVov8. It brings its own opening
    // parenthesis, so the unknown line, which adds one more, gets two. Red 0x1FF prints as 255 and
    // green 0x102 as 2.
    const std::string rgb = F("(a.bmp, 255, 2, 3, True, %p)", P(&x.a));
    // A new interface slot needs a row at the matching place here, even when it has no handler, or
    // the comparison with kSlotKeys fails. Overloads are told apart by key: the four MakeVov8
    // forms have four rows.
    return {
        Row(
            "Open", [](IServiceClient& s) { s.Open("x.bin", 4); }, "CServiceClientW32::Open (x.bin, 4)"),
        Row(
            "Read", [=](IServiceClient& s) { s.Read(3, buf, 16); },
            F("CServiceClientW32::Read (3, %d, 16)", AsInt(buf))),
        // Two blanks before "catch".
        Row(
            "Write", [=](IServiceClient& s) { s.Write(3, buf, 16); },
            F("CServiceClientW32::Write (3, %d, 16) ", AsInt(buf))),
        Row(
            "Close", [](IServiceClient& s) { s.Close(3); }, "CServiceClientW32::Close(3)"),
        // A thrown text's line has no ending.
        Lines(
            "Seek", [](IServiceClient& s) { s.Seek(3, 40, 1); }, "CServiceClientW32::Seek(3, 40, 1)",
            "CServiceClientW32::Seek(3, 40, 1) catch unknow exception!"),
        Row(
            "Size", [](IServiceClient& s) { s.Size(3); }, "CServiceClientW32::Size(3)"),
        Row(
            "FilePosition", [](IServiceClient& s) { s.FilePosition(3); },
            "CServiceClientW32::FilePosition(3)"),
        Row(
            "GetChar", [](IServiceClient& s) { s.GetChar(3); }, "CServiceClientW32::GetChar(3)"),
        // The character's low 8 bits.
        Row(
            "PutChar", [](IServiceClient& s) { s.PutChar(3, 0x141); }, "CServiceClientW32::PutChar(3, 65)"),
        Row(
            "EOF_", [](IServiceClient& s) { s.EOF_(3); }, "CServiceClientW32::EOF(3)"),
        // The path and Max operations have no handler.
        NoFrame("SplitPath"),
        NoFrame("MakePath"),
        NoFrame("MaxPath"),
        NoFrame("MaxDrive"),
        NoFrame("MaxDir"),
        NoFrame("MaxFName"),
        NoFrame("MaxExt"),
        // The colour's low bytes; the unknown line has a doubled parenthesis.
        Lines(
            "MakeVov8Rgb", [&x](IServiceClient& s) { s.MakeVov8("a.bmp", 0x1FF, 0x102, 3, 1, &x.a); },
            "CServiceClientW32::MakeVov8" + rgb + " catch exception!",
            "CServiceClientW32::MakeVov8(" + rgb + " catch unknow exception!"),
        Row(
            "MakeVov8Plain", [&x](IServiceClient& s) { s.MakeVov8("a.bmp", &x.a); },
            F("CServiceClientW32::MakeVov8(a.bmp, %p)", P(&x.a))),
        Row(
            "MakeVov8Alpha", [&x](IServiceClient& s) { s.MakeVov8("a.bmp", "a_alpha.bmp", 0, &x.a); },
            F("CServiceClientW32::MakeVov8(a.bmp, a_alpha.bmp, False, %p)", P(&x.a))),
        // The key pixel's low 16 bits.
        Row(
            "MakeVov8Pixel", [&x](IServiceClient& s) { s.MakeVov8("a.bmp", 0x10005, 6, 1, &x.a); },
            F("CServiceClientW32::MakeVov8(a.bmp, 5, 6, True, %p)", P(&x.a))),
        Row(
            "LoadVov8", [](IServiceClient& s) { s.LoadVov8("p.vov", 9); },
            "CServiceClientW32::LoadVov8(p.vov, 9)"),
        // The folders and the existence test have no handler.
        NoFrame("LocalDataFolder"),
        NoFrame("DataFolder"),
        NoFrame("LocalSoundFolder"),
        NoFrame("SoundFolder"),
        NoFrame("FileExists"),
        Row(
            "OpenResourceScript", [](IServiceClient& s) { s.OpenResourceScript(nullptr); },
            "CServiceClientW32::OpenResourceScript(NULL)"),
        Row(
            "CloseResourceScript", [=](IServiceClient& s) { s.CloseResourceScript(script); },
            F("CServiceClientW32::CloseResourceScript(%p)", P(script))),
        // The script and item accessors have no handler.
        NoFrame("GetScriptItemCount"),
        NoFrame("GetScriptItem"),
        NoFrame("GetItemType"),
        NoFrame("GetItemStyle"),
        NoFrame("GetItemEditStyle"),
        NoFrame("GetItemButtonStyle"),
        NoFrame("GetItemListStyle"),
        NoFrame("GetItemCaption"),
        NoFrame("GetItemId"),
        NoFrame("GetItemX"),
        NoFrame("GetItemY"),
        NoFrame("GetItemWidth"),
        NoFrame("GetItemHeight"),
        NoFrame("GetItemParam5"),
        NoFrame("GetItemParam6"),
        NoFrame("GetItemFile"),
        NoFrame("GetItemFile2"),
        NoFrame("GetItemFile3"),
        NoFrame("GetItemFile4"),
        NoFrame("GetBorder1X"),
        NoFrame("GetBorder1Y"),
        NoFrame("GetBorder1File"),
        NoFrame("GetBorder2X"),
        NoFrame("GetBorder2Y"),
        NoFrame("GetBorder2File"),
        NoFrame("GetChildCount"),
        NoFrame("GetChild"),
        NoFrame("GetStaticId"),
        Row(
            "LoadRCString", [=](IServiceClient& s) { s.LoadRCString(12, buf, 16); },
            F("CServiceClientW32::LoadRCString(12, %p, 16)", P(buf))),
        // An accessor of the profile table: no handler.
        NoFrame("GetProfileString"),
        // The colour's low 16 bits.
        Row(
            "CreateScreenBuffer", [](IServiceClient& s) { s.CreateScreenBuffer(800, 600, 0x12345); },
            "CServiceClientW32::CreateScreenBuffer(800, 600, 9029)"),
        // The buffer queries and the presented buffer have no handler.
        NoFrame("ScreenBufferPitch"),
        NoFrame("ScreenBufferBits"),
        NoFrame("ClearScreenBuffer"),
        NoFrame("FreeScreenBuffer"),
        NoFrame("ScreenBufferWidth"),
        NoFrame("ScreenBufferHeight"),
        NoFrame("SetScreenBuffer"),
        NoFrame("GetScreenBuffer"),
        // Alpha and flags by their low byte; the picture is not printed.
        Row(
            "Blt", [=](IServiceClient& s) { s.Blt(graphic, screen, 1, 2, 3, 4, 5, 6, 0x1FF, 0x103); },
            F("CServiceClientW32::Blt(tSrc, %p, 1, 2, 3, 4, 5, 6, 255, 3)", P(screen))),
        NoFrame("GraphicFreeCallback"),
        NoFrame("MakeColor"), // no handler
        Row(
            "GraphicWidth", [=](IServiceClient& s) { s.GraphicWidth(graphic); },
            "CServiceClientW32::GraphicWidth(tGraphic)"),
        Row(
            "GraphicHeight", [=](IServiceClient& s) { s.GraphicHeight(graphic); },
            "CServiceClientW32::GraphicHeight(tGraphic)"),
        NoFrame("MoveTo"), // no handler
        Row(
            "LineTo", [=](IServiceClient& s) { s.LineTo(screen, 7, 8, 0x17C1F); },
            F("CServiceClientW32::LineTo(%p, 7, 8, 31775)", P(screen))),
        Row(
            "CreateCharacterGraphic", [](IServiceClient& s) { s.CreateCharacterGraphic(4, 2); },
            "CServiceClientW32::CreateCharacterGraphic(4, 2)"),
        Row(
            "CreateMedalGraphic", [](IServiceClient& s) { s.CreateMedalGraphic(5); },
            "CServiceClientW32::CreateMedalGraphic(5)"),
        Row(
            "CreateGuildMarkGraphic", [](IServiceClient& s) { s.CreateGuildMarkGraphic(6); },
            "CServiceClientW32::CreateGuildMarkGraphic(6)"),
        Row(
            "CreatePhotoGraphic", [&x](IServiceClient& s) { s.CreatePhotoGraphic(1234, &x.a); },
            F("CServiceClientW32::CreatePhotoGraphic(1234, %p)", P(&x.a))),
        Row(
            "CreateGuildTrophyGraphic", [](IServiceClient& s) { s.CreateGuildTrophyGraphic(7); },
            "CServiceClientW32::CreateGuildTrophyGraphic(7)"),
        Row(
            "QueryAvatarGraphic", [](IServiceClient& s) { s.QueryAvatarGraphic(42); },
            "CServiceClientW32::QueryAvatarGraphic(42)"),
        Row(
            "GetAvatarLayerCount", [](IServiceClient& s) { s.GetAvatarLayerCount(42); },
            "CServiceClientW32::GetAvatarLayerCount(42)"),
        Row(
            "GetAvatarData",
            [&x, list](IServiceClient& s) {
                // Six different addresses go in, so a line that swapped two of the output pointers
                // or left one out would not match.
                s.GetAvatarData(42, 1, &x.a, &x.b, &x.c, &x.graphicOut, &x.d, list);
            },
            F("CServiceClientW32::GetAvatarData(42, 1, %p, %p, %p, %p, %p, %p)", P(&x.a), P(&x.b), P(&x.c),
              P(&x.graphicOut), P(&x.d), P(list))),
        NoFrame("GetAvatarFrame"), // no handler
        Row(
            "FreeAvatarData", [](IServiceClient& s) { s.FreeAvatarData(42); },
            "CServiceClientW32::FreeAvatarData(42)"),
        NoFrame("IntersectRect_"),
        NoFrame("TextOutToBuffer"), // no handler
        Row(
            "IsLocalCharacterCode", [&x](IServiceClient& s) { s.IsLocalCharacterCode(x.text, 2, 1); },
            "CServiceClientW32::IsLocalCharacterCode(ab, 2, 1)"),
        NoFrame("IsDoubleByteCode"), // no handler
        Row(
            "CreateFont_", [](IServiceClient& s) { s.CreateFont_(nullptr, 8, 16); },
            "CServiceClientW32::CreateFont_(NULL, 8, 16)"),
        Row(
            "CreatePointFont_", [](IServiceClient& s) { s.CreatePointFont_(120, "face"); },
            "CServiceClientW32::CreatePointFont_(120, face)"),
        NoFrame("GetTextExtent"), // no handler
        // The colours' low 16 bits, keyed as True or False, the sixth argument as it came.
        Row(
            "TextToGraphic", [=](IServiceClient& s) { s.TextToGraphic("hi", font, 0x17C00, 0x2001F, 1, 9); },
            F("CServiceClientW32::TextToGraphic(hi, %p, 31744, 31, True, 9)", P(font))),
        NoFrame("DeleteFont_"), // no handler
        Row(
            "CharToTCharCopy", [&x](IServiceClient& s) { s.CharToTCharCopy(x.buffer, x.text); },
            F("CServiceClientW32::CharToTCharCopy(%p, %p)", P(x.buffer), P(x.text))),
        Row(
            "TCharToCharCopy", [&x](IServiceClient& s) { s.TCharToCharCopy(x.buffer, x.text); },
            F("CServiceClientW32::TCharToCharCopy(%p, %p)", P(x.buffer), P(x.text))),
        // Keyed: the background in use is the text colour's complement.
        Row(
            "ToolTipGraphic", [=](IServiceClient& s) { s.ToolTipGraphic("tip", font, 0x7C00, 0x1234, 1, 2); },
            F("CServiceClientW32::ToolTipGraphic(tip, %p, 31744, 1023, True, 2)", P(font))),
        NoFrame("TickCount"), // no handler
        Row(
            "ElapsedTime", [](IServiceClient& s) { s.ElapsedTime(); }, "CServiceClientW32::ElapsedTime"),
        Row(
            "GetMedalName", [=](IServiceClient& s) { s.GetMedalName(5, buf, 16); },
            F("CServiceClientW32::GetMedalName(5, %p, 16)", P(buf))),
        Row(
            "GetMedalInfo", [&x](IServiceClient& s) { s.GetMedalInfo(5, &x.a, &x.b, x.steps, &x.c); },
            F("CServiceClientW32::GetMedalInfo(5, %p, %p, %p, %p)", P(&x.a), P(&x.b), P(x.steps), P(&x.c))),
        Row(
            "GetGuildName", [=](IServiceClient& s) { s.GetGuildName(6, buf, 16); },
            F("CServiceClientW32::GetGuildName(6, %p, 16)", P(buf))),
        Row(
            "GetGuildTrophyName", [=](IServiceClient& s) { s.GetGuildTrophyName(7, buf, 16); },
            F("CServiceClientW32::GetGuildTrophyName(7, %p, 16)", P(buf))),
        // Cursor, keys and window: no handler.
        NoFrame("ShowSystemCursor"),
        NoFrame("GetCursorPosition"),
        NoFrame("GetKeyStatus"),
        NoFrame("ShowMainWindow"),
        NoFrame("MoveMainWindow"),
        NoFrame("ScreenWidth"),
        NoFrame("ScreenHeight"),
        // The lobby notices and the count: no handler.
        NoFrame("LobbyNotifyWindow"),
        NoFrame("LobbyRequestNew"),
        NoFrame("LobbyNotifyStatus2"),
        NoFrame("LobbyNotifyStatus1"),
        NoFrame("LobbyRequestEncodeNickname"),
        NoFrame("GetRogueCount"),
        // The output buffer is shown by its address, never read ("NULL" when null).
        Row(
            "GetRogue", [=](IServiceClient& s) { s.GetRogue(3, buf, 16); },
            F("CServiceClientW32::GetRogue(3, %p, 16)", P(buf))),
        NoFrame("LobbyRequestMatch"), // a lobby notice: no handler
        getter("BGMConfig", &IServiceClient::BGMConfig),
        getter("SoundEffectConfig", &IServiceClient::SoundEffectConfig),
        getter("SpeechEffectConfig", &IServiceClient::SpeechEffectConfig),
        getter("FunnyAnimationConfig", &IServiceClient::FunnyAnimationConfig),
        getter("ChatBubbleConfig", &IServiceClient::ChatBubbleConfig),
        getter("SystemCursorConfig", &IServiceClient::SystemCursorConfig),
        getter("MoneyDisplayConfig", &IServiceClient::MoneyDisplayConfig),
        getter("SpeechToneConfig", &IServiceClient::SpeechToneConfig),
        getter("PromptDiscardedTileConfig", &IServiceClient::PromptDiscardedTileConfig),
        saver("SaveBGMConfig", &IServiceClient::SaveBGMConfig),
        saver("SaveSoundEffectConfig", &IServiceClient::SaveSoundEffectConfig),
        saver("SaveSpeechEffectConfig", &IServiceClient::SaveSpeechEffectConfig),
        saver("SaveFunnyAnimationConfig", &IServiceClient::SaveFunnyAnimationConfig),
        saver("SaveChatBubbleConfig", &IServiceClient::SaveChatBubbleConfig),
        saver("SaveSystemCursorConfig", &IServiceClient::SaveSystemCursorConfig),
        saver("SaveMoneyDisplayConfig", &IServiceClient::SaveMoneyDisplayConfig),
        saver("SaveSpeechToneConfig", &IServiceClient::SaveSpeechToneConfig),
        saver("SavePromptDiscardedTileConfig", &IServiceClient::SavePromptDiscardedTileConfig),
        Row(
            "LoadScoretemplate", [&x](IServiceClient& s) { s.LoadScoretemplate(3, x.values, &x.a); },
            F("CServiceClientW32::LoadScoretemplate(3, %p, %p)", P(x.values), P(&x.a))),
        Row(
            "SaveScoretemplate", [&x](IServiceClient& s) { s.SaveScoretemplate(3, x.values, 2); },
            F("CServiceClientW32::SaveScoretemplate(3, %p, 2)", P(x.values))),
        Row(
            "LoadActiveGameScore", [&x](IServiceClient& s) { s.LoadActiveGameScore(&x.a, x.values, &x.b); },
            F("CServiceClientW32::LoadActiveGameScore(%p, %p, %p)", P(&x.a), P(x.values), P(&x.b))),
        Row(
            "PopInt32", [&x](IServiceClient& s) { s.PopInt32(&x.cursor, 4); },
            F("CServiceClientW32::PopInt32(%p, 4)", P(&x.cursor))),
        Row(
            "PopString", [&x](IServiceClient& s) { s.PopString(&x.cursor, 4, x.text, 8); },
            F("CServiceClientW32::PopString(%p, 4, %p, 8)", P(&x.cursor), P(x.text))),
        Row(
            "PopUint8", [&x](IServiceClient& s) { s.PopUint8(&x.cursor, 4); },
            F("CServiceClientW32::PopUint8(%p, 4)", P(&x.cursor))),
        Row(
            "PopFloat", [&x](IServiceClient& s) { s.PopFloat(&x.cursor, 4); },
            F("CServiceClientW32::PopFloat(%p, 4)", P(&x.cursor))),
        Row(
            "PopInt16", [&x](IServiceClient& s) { s.PopInt16(&x.cursor, 4); },
            F("CServiceClientW32::PopInt16(%p, 4)", P(&x.cursor))),
        Row(
            "PlaySpeech", [](IServiceClient& s) { s.PlaySpeech(1, 2, 7); },
            "CServiceClientW32::PlaySpeech(1, 2, 7)"),
        Row(
            "PlayBGM", [](IServiceClient& s) { s.PlayBGM(3); }, "CServiceClientW32::PlayBGM(3)"),
        Row(
            "PlaySoundEffect", [](IServiceClient& s) { s.PlaySoundEffect(4); },
            "CServiceClientW32::PlaySoundEffect(4)"),
        Row(
            "PlaySound_", [=](IServiceClient& s) { s.PlaySound_(sound, 1); },
            "CServiceClientW32::PlaySound_(" + soundText + ", True)"),
        // Where the handle's text lies, not the text.
        Row(
            "StopSound", [=](IServiceClient& s) { s.StopSound(sound); },
            F("CServiceClientW32::StopSound(%p)", soundTextAddress)),
        Row(
            "ReleaseSound", [=](IServiceClient& s) { s.ReleaseSound(sound); },
            "CServiceClientW32::ReleaseSound(" + soundText + ")"),
        Row(
            "IsPlaying", [=](IServiceClient& s) { s.IsPlaying(sound); },
            "CServiceClientW32::IsPlaying(" + soundText + ")"),
        NoFrame("MessageBox_"), // no handler
        Row(
            "ActivateToolTip", [](IServiceClient& s) { s.ActivateToolTip(nullptr); },
            "CServiceClientW32::ActivateToolTip(NULL)"),
        NoFrame("DeactivateToolTip"), // no handler
        Row(
            "CreateToolTipGraphic",
            [=](IServiceClient& s) { s.CreateToolTipGraphic("tip", font, 0x12345, 0x6789A); },
            F("CServiceClientW32::CreateToolTipGraphic(tip, %p, 9029, 30874)", P(font))),
        Row(
            "TraceMessage", [](IServiceClient& s) { s.TraceMessage("trace"); },
            "CServiceClientW32::TraceMessage(trace)"),
        // The temper texts and the web page: no handler.
        NoFrame("GetTemperCount"),
        NoFrame("GetTemperData"),
        NoFrame("OpenWithExplorer"),
    };
}

// Expands once per slot and turns the key into a string. The key is used instead of the name
// because overloads share a name.
#define TILEHALL_OP_KEY(result, name, key, parameters, arguments) #key,
// Lists the keys in the order of the interface's own operation table, the reference for the order
// of ServiceRows. Each expansion ends in a comma, which an initializer list permits after its last
// element.
const std::vector<std::string> kSlotKeys = {TILEHALL_SERVICE_CLIENT_OPS(TILEHALL_OP_KEY)};
#undef TILEHALL_OP_KEY

// Points the error log at a file in a temporary folder and reads back what the operations write
// there. The log path and the module log function belong to the whole process, so SetUp saves both
// and TearDown restores them.
class ServiceCatchLinesTest : public testing::Test {
protected:
    void SetUp() override {
        m_oldLog = ModuleErrorLog().LogPath();
        SetLogPath(m_dir.file("ErrMsg.TXT").c_str());
        // Returns the function set before, which has to be fetched before InstallModuleErrorLog
        // runs; afterwards the earlier one could no longer be saved.
        m_oldModuleLog = SetModuleLog(nullptr);
        InstallModuleErrorLog();
        // As InitVovPack does at start-up: the picture operations log through the client's log.
        ServiceClient().Graphics().SetLog(&ClientLog());
    }
    void TearDown() override {
        // Both settings are put back while m_dir still exists, as members are destroyed after
        // TearDown.
        SetModuleLog(m_oldModuleLog);
        SetLogPath(m_oldLog.c_str());
    }

    // The lines written since the last call, without the run's header.
    std::vector<std::string> TakeLines() {
        std::vector<std::string> lines;
        // The whole file is read again on each call; m_seen then decides which lines are new.
        std::string all = tilehall::test::readFile(m_dir.file("ErrMsg.TXT"));
        for (size_t start = 0; start < all.size();) {
            size_t end = all.find("\r\n", start);
            // A last piece without a line ending is taken up to the end of the file. The start
            // then moves past the size and the loop stops.
            if (end == std::string::npos)
                end = all.size();
            std::string line = all.substr(start, end - start);
            // rfind with position 0 can match only at the start of the line, so this drops header
            // lines beginning with "Time:" and keeps lines that contain it further on.
            if (!line.empty() && line.rfind("Time:", 0) != 0)
                lines.push_back(line);
            // Skips the two bytes of the line ending. In "A\r\nB\r\n" the lines start at 0 and 3,
            // and the next start, 6, equals the size and ends the loop.
            start = end + 2;
        }
        // The minimum keeps the first iterator from passing the end if the file holds fewer lines
        // than at the last call.
        std::vector<std::string> fresh(lines.begin() + static_cast<long>(std::min(m_seen, lines.size())),
                                       lines.end());
        // Counts the lines that were kept, not those in the file, and so must be compared only
        // with a list filtered the same way.
        m_seen = lines.size();
        return fresh;
    }

    // Each row's operation, made to throw a text and then anything else from inside
    // its frame: one line each time, and the same exception at the caller.
    template <class Target> void CheckFrames(Target& target, const std::vector<CatchRowOf<Target>>& rows) {
        for (const CatchRowOf<Target>& row : rows) {
            // Rows without a frame have nothing to call; their place in the table is checked by
            // another test.
            if (!row.call)
                continue;
            // Adds the operation's key to a failure message, since the rows all share the same
            // expectations.
            SCOPED_TRACE(row.key);
            {
                // The fault is armed only within this block, so the first one has ended before the
                // second is set. SysError stands for the thrown text that the first expected line
                // belongs to.
                ScopedFrameFault fault([] { throw SysError("frame fault"); });
                try {
                    row.call(target);
                    // Reached only when the operation returned normally, which means that its
                    // frame swallowed the exception or that none was thrown.
                    ADD_FAILURE() << "no exception";
                } catch (const SysError& e) {
                    // The text must arrive unchanged, which shows that the caller gets the
                    // original exception and not a replacement.
                    EXPECT_STREQ(e.Text(), "frame fault");
                }
                // Confirms that the exception came from the armed fault and not from the
                // operation's own work.
                EXPECT_TRUE(fault.Fired());
                // Comparing whole vectors demands exactly one line: none, two or a different one
                // fails. The call also marks the line as read, so the next case starts with
                // nothing pending.
                EXPECT_EQ(TakeLines(), std::vector<std::string>{row.textLine});
            }
            {
                // An int is not a SysError, so it must take the frame's other handler and produce
                // otherLine.
                ScopedFrameFault fault([] { throw 7; });
                try {
                    row.call(target);
                    ADD_FAILURE() << "no exception";
                } catch (int e) {
                    // Type and value both have to survive the rethrow; an exception of another
                    // type would not be caught here and would fail the test.
                    EXPECT_EQ(e, 7);
                }
                EXPECT_TRUE(fault.Fired());
                EXPECT_EQ(TakeLines(), std::vector<std::string>{row.otherLine});
            }
        }
    }

private:
    tilehall::test::TempDir m_dir;
    std::string m_oldLog;
    // The function that was active before the test, handed back in TearDown.
    LogLineFn m_oldModuleLog = nullptr;
    // The number of kept lines already returned by TakeLines. It starts at 0 for each test,
    // because the fixture is made anew and its log file lies in a fresh folder.
    size_t m_seen = 0;
};

// Guards the coverage of the table: a slot without a row, a row without a slot, or two rows in the
// wrong order makes the key lists differ.
TEST_F(ServiceCatchLinesTest, TheTableHasEverySlotInOrder) {
    // The test uses the keys alone, but ServiceRows needs an Args to build the calls and lines.
    Args args;
    std::vector<std::string> keys;
    for (const CatchRow& row : ServiceRows(args))
        keys.push_back(row.key);
    EXPECT_EQ(keys, kSlotKeys);
}

TEST_F(ServiceCatchLinesTest, EachFrameWritesItsLineAndThrowsOn) {
    Args args;
    // The type is named explicitly because the client and the rows would lead to two different
    // deductions. It also makes the calls go through the interface, as its callers do.
    CheckFrames<IServiceClient>(ServiceClient(), ServiceRows(args));
}

// Covers operations that the slot comparison cannot see, as they are not part of the interface. A
// new one with a handler has to be added here by hand.
TEST_F(ServiceCatchLinesTest, TheHostsOwnOperationsToo) {
    Args x;
    const Handle__ sound{32, 5, 7};
    const std::string soundText = FormatHandle(sound);
    // Static, so the lambda can use it without capturing it, and the address it passes is the one
    // in the expected line.
    static const char16_t wide[] = u"ab";
    // LoadStringTables, CreateToolTipControl, the avatar queue's queries and the
    // setters have no handler.
    CheckFrames<CServiceClientW32>(
        ServiceClient(),
        {
            HostOp(
                "WCharToTCharCopy", [&x](CServiceClientW32& s) { s.WCharToTCharCopy(x.buffer, wide); },
                F("CServiceClientW32::WCharToTCharCopy(%p, %p)", P(x.buffer), P(wide))),
            HostOp(
                "InitVovPack", [](CServiceClientW32& s) { s.InitVovPack(); },
                "CServiceClientW32::InitVovPack"),
            HostOp(
                "ReleaseVovPack", [](CServiceClientW32& s) { s.ReleaseVovPack(); },
                "CServiceClientW32::ReleaseVovPack"),
            HostOp(
                "RelineAvatar", [](CServiceClientW32& s) { s.RelineAvatar(42); },
                "CServiceClientW32::RelineAvatar(42)"),
            HostOp(
                "AvatarReceived", [](CServiceClientW32& s) { s.AvatarReceived(42); },
                "CServiceClientW32::AvatarReceived(42)"),
            HostOp(
                "AppendTemperData", [](CServiceClientW32& s) { s.AppendTemperData(5, "hot"); },
                "CServiceClientW32::AppendTemperData(5, hot)"),
            HostOp(
                "AppendRogueList", [](CServiceClientW32& s) { s.AppendRogueList(nullptr); },
                "CServiceClientW32::AppendRogueList(NULL)"),
            HostOp(
                "RegSound", [=](CServiceClientW32& s) { s.RegSound("a.wav", sound); },
                "CServiceClientW32::RegSound(a.wav, " + soundText + ")"),
            // The out handle as it came in.
            HostOp(
                "QuerySound",
                [=](CServiceClientW32& s) {
                    // A local copy, because a value captured by a lambda that is not mutable is
                    // const and QuerySound wants a pointer it can write through. It starts as
                    // sound, since the expected line shows the handle's text from before the call.
                    Handle__ out = sound;
                    s.QuerySound("a.wav", &out);
                },
                "CServiceClientW32::QuerySound(a.wav, " + soundText + ")"),
            HostOp(
                "UnregSound", [=](CServiceClientW32& s) { s.UnregSound(sound); },
                "CServiceClientW32::UnregSound(" + soundText + ")"),
        });
}

} // namespace
