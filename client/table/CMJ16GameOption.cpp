// The game options the host hands over and the setters of the game-setting block.
#include <cstring>
#include <string_view>

#include "CMJ16.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "GameSetting.h"
#include "SceneChanges.h"
#include "plat/Text.h"

// Keeps the two records behind the game-setting block: g_GameOption, a deep copy of the host's
// defaults and allowed lists, and g_GameSetting, the values currently chosen. GameOption refills
// the first and hands its zone and hall names to the second; the setters then each write their own
// part of g_GameSetting, without checking it against the allowed lists. ResetGameRecords clears
// both. The Field11 functions translate between a pair and one wire code, and CleanTableName
// filters a name, none of them touching the records. Each CMJ16 method here calls guiSceneChanged
// before it looks at its argument.
GAME_OPTION g_GameOption;
GAME_SETTING g_GameSetting;

namespace {

// A list with entries is copied element by element; an empty one stays empty.
template <class T> void CopyList(CAryE_<T>& to, const CAryE_<T>& from) {
    to.Free_();
    // A positive size without storage counts as empty too, so the loop below never reads through a
    // null pointer.
    if (from.Size_() <= 0 || !from.Data_())
        return;
    to.Alloc_(from.Size_());
    for (int i = 0; i < from.Size_(); ++i)
        to.Data_()[i] = from.Data_()[i];
}

// The host's fields may lack a terminator: read at most their size, and always
// terminate, cut at a character boundary.
template <size_t N, size_t M> void CopyText(char (&to)[N], const char (&from)[M]) {
    plat::copyCp950(to, N, std::string_view(from, strnlen(from, M)));
}

void FreeLists(GAME_OPTION& o) {
    o.vPrivateGameAllowed.Free_();
    o.vPairAllowed.Free_();
    o.vField4Allowed.Free_();
    o.vField10Allowed.Free_();
    o.vField11AAllowed.Free_();
    o.vField11BAllowed.Free_();
    o.vScoreTemplateKindAllowed.Free_();
    o.vScoreDefault.Free_();
    o.vScoreLimit.Free_();
    o.vField7Allowed.Free_();
    o.vField8Allowed.Free_();
    o.vField12Allowed.Free_();
    o.vField13Allowed.Free_();
    o.vField14Allowed.Free_();
    o.vLuckyTileAllowed.Free_();
}

} // namespace

// Packs the pair into one code, 0 to 5. The test for b == 1 comes first and ignores a, so (0, 1)
// and (2, 1) both give 2; a pair no test matches gives 0.
int Field11ToWire(int a, int b) {
    if (b == 1)
        return 2;
    if (a == 0 && b == 0)
        return 0;
    if (a == 1 && b == 0)
        return 1;
    if (a == 2 && b == 0)
        return 3;
    if (a == 0 && b == 2)
        return 4;
    if (a == 1 && b == 2)
        return 5;
    return 0;
}

void WireToField11(int code, int16_t* a, int16_t* b) {
    static constexpr int16_t kPairs[6][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 2}};
    // A code outside 1 to 5 falls back to row 0, which keeps the table index in range: 4 gives (0,
    // 2), while 9 or -1 gives (0, 0).
    int i = code >= 1 && code <= 5 ? code : 0;
    *a = kPairs[i][0];
    *b = kPairs[i][1];
}

// Copies the name character by character, dropping blanks, control bytes and broken double-byte
// pairs. maxChars counts characters, not bytes, so maxChars = 3 can return up to 6 bytes.
// pendingLead is a byte index into name, not into the result, where a lead byte without its trail
// is kept; a negative value keeps none. A null name gives an empty string.
std::string CleanTableName(const char* name, int maxChars, int pendingLead) {
    std::string out;
    if (!name)
        return out;
    int chars = 0;
    for (size_t i = 0; name[i] != '\0' && chars < maxChars;) {
        const auto b = static_cast<uint8_t>(name[i]);
        if (b <= 0x20 || b == 0x7F) {
            ++i;
            continue;
        }
        if (plat::isBig5Lead(b)) {
            // Reading one byte ahead stays inside the string: name[i] is not the terminator, so
            // name[i + 1] is at worst the terminator itself, which is no trail.
            const auto trail = static_cast<uint8_t>(name[i + 1]);
            if (trail != 0 && plat::isBig5Trail(trail)) {
                out.append(name + i, 2);
                ++chars;
                i += 2;
            } else {
                if (static_cast<int>(i) == pendingLead) {
                    out.push_back(static_cast<char>(b));
                    ++chars;
                }
                // Only the lead byte is skipped, so the byte after it is examined on its own and a
                // plain letter there survives.
                ++i;
            }
            continue;
        }
        out.push_back(static_cast<char>(b));
        ++chars;
        ++i;
    }
    return out;
}

void ResetGameRecords() {
    FreeLists(g_GameOption);
    g_GameOption = GAME_OPTION{};
    g_GameSetting = GAME_SETTING{};
}

void CMJ16::GameOption(const GAME_OPTION* option) {
    guiSceneChanged();
    CatchLog(
        ClientLogSink,
        [&] {
            if (!option)
                return;
            GAME_OPTION& o = g_GameOption;
            // Emptied before the copy, because vScoreLimit is refilled only when there are score
            // defaults and would otherwise keep the limits of an earlier call.
            FreeLists(o);
            o.nReserved = option->nReserved;
            o.nPrivateGameDefault = option->nPrivateGameDefault;
            CopyList(o.vPrivateGameAllowed, option->vPrivateGameAllowed);
            CopyText(o.szTableNameDefault, option->szTableNameDefault);
            o.nPairDefault[0] = option->nPairDefault[0];
            o.nPairDefault[1] = option->nPairDefault[1];
            CopyList(o.vPairAllowed, option->vPairAllowed);
            o.nField4Default = option->nField4Default;
            CopyList(o.vField4Allowed, option->vField4Allowed);
            o.nField10Default = option->nField10Default;
            CopyList(o.vField10Allowed, option->vField10Allowed);
            o.nField11ADefault = option->nField11ADefault;
            CopyList(o.vField11AAllowed, option->vField11AAllowed);
            o.nField11BDefault = option->nField11BDefault;
            CopyList(o.vField11BAllowed, option->vField11BAllowed);
            o.nScoreTemplateKindDefault = option->nScoreTemplateKindDefault;
            CopyList(o.vScoreTemplateKindAllowed, option->vScoreTemplateKindAllowed);
            CopyList(o.vScoreDefault, option->vScoreDefault);
            if (o.vScoreDefault.Size_() > 0)
                CopyList(o.vScoreLimit, option->vScoreLimit);
            o.nCountDownDefault = option->nCountDownDefault;
            o.nCountDownMin = option->nCountDownMin;
            o.nCountDownMax = option->nCountDownMax;
            o.nField7Default = option->nField7Default;
            CopyList(o.vField7Allowed, option->vField7Allowed);
            o.nField8Default = option->nField8Default;
            CopyList(o.vField8Allowed, option->vField8Allowed);
            o.nField12Default = option->nField12Default;
            CopyList(o.vField12Allowed, option->vField12Allowed);
            o.nField13Default = option->nField13Default;
            CopyList(o.vField13Allowed, option->vField13Allowed);
            o.nGroup12First = option->nGroup12First;
            o.nGroup12Second = option->nGroup12Second;
            CopyText(o.szZone, option->szZone);
            CopyText(o.szHall, option->szHall);
            o.nField14Default = option->nField14Default;
            CopyList(o.vField14Allowed, option->vField14Allowed);
            o.nLuckyTileDefault = option->nLuckyTileDefault;
            CopyList(o.vLuckyTileAllowed, option->vLuckyTileAllowed);
            // Taken from the local copies, which are terminated, not from the host's fields, which
            // may not be.
            g_GameSetting.strZoneName = o.szZone;
            g_GameSetting.strHallName = o.szHall;
        },
        "CMJ16::GameOption(%p)", static_cast<const void*>(option));
}

void CMJ16::SetPrivateGame(int value) {
    guiSceneChanged();
    g_GameSetting.nPrivateGame = LowShort(value);
}

void CMJ16::GameSettingTableName(const char* name) {
    guiSceneChanged();
    CatchLog(
        ClientLogSink, [&] { g_GameSetting.strTableName = name; }, "CMJ16::GameSettingTableName(%s)", name);
}

void CMJ16::SetTableSettingField2(int value) {
    guiSceneChanged();
    // Fields 2, 3 and 8 are stored as given; the other integer setters pass their value through
    // LowShort first.
    g_GameSetting.nTableSettingField2 = value;
}
void CMJ16::SetTableSettingField3(int value) {
    guiSceneChanged();
    g_GameSetting.nTableSettingField3 = value;
}
void CMJ16::SetTableSettingField4(int value) {
    guiSceneChanged();
    g_GameSetting.nTableSettingField4 = LowShort(value);
}
void CMJ16::SetTableSettingField10(int value) {
    guiSceneChanged();
    g_GameSetting.nTableSettingField10 = LowShort(value);
}
void CMJ16::SetTableSettingField11A(int value) {
    guiSceneChanged();
    g_GameSetting.nTableSettingField11A = LowShort(value);
}
void CMJ16::SetTableSettingField11B(int value) {
    guiSceneChanged();
    g_GameSetting.nTableSettingField11B = LowShort(value);
}
void CMJ16::SetScoreTemplateKind(int value) {
    guiSceneChanged();
    g_GameSetting.nScoreTemplateKind = LowShort(value);
}
void CMJ16::SetGameSettingInfoCountDown(int value) {
    guiSceneChanged();
    g_GameSetting.nCountDown = LowShort(value);
}
void CMJ16::SetTableSettingField7(int value) {
    guiSceneChanged();
    g_GameSetting.nTableSettingField7 = LowShort(value);
}
void CMJ16::SetTableSettingField8(int value) {
    guiSceneChanged();
    g_GameSetting.nTableSettingField8 = value;
}
// Overwrites only the first count entries: with count = 3, entries 0 to 2 change and the rest keep
// their values. A count above SCORE_TEMPLATE_COUNT is cut off there, and a null array or a count
// of zero or less changes nothing.
void CMJ16::SetScoreTemplate(const int* values, int count) {
    guiSceneChanged();
    if (!values)
        return;
    for (int i = 0; i < count && i < SCORE_TEMPLATE_COUNT; ++i)
        g_GameSetting.nScoreTemplate[i] = LowShort(values[i]);
}
void CMJ16::SetTableSettingField12(int value) {
    guiSceneChanged();
    g_GameSetting.nTableSettingField12 = LowShort(value);
}
void CMJ16::SetTableSettingField13(int value) {
    guiSceneChanged();
    g_GameSetting.nTableSettingField13 = LowShort(value);
}
void CMJ16::SetTableSettingField14(int value) {
    guiSceneChanged();
    g_GameSetting.nTableSettingField14 = LowShort(value);
}
void CMJ16::SetLuckyTile(int value) {
    guiSceneChanged();
    g_GameSetting.nLuckyTile = LowShort(value);
}
