/*
 * Maps the player's options to keys in one ini file and back, keeping no copy in memory. Getters
 * go through getter, mostly to readSwitch; savers go through saver to writeValue, mostly by way of
 * writeSwitch. Both wrappers run the work inside CatchLog, so building the path is covered by the
 * logging too. For the switches 0 means on and 1 means off, in both directions, so a saved 0 or 1
 * reads back unchanged.
 */
#include "Settings.h"

#include <cstring>

#include "CatchLog.h"
#include "FilePaths.h"
#include "ModuleLog.h"
#include "plat/Profile.h"

namespace {

// The tone is the one value kept under the local section; the rest use the system section. A
// getter and its saver must name the same section and key, or saved changes would never be read
// back.
constexpr const char* kSystemSetting = "System Setting";
constexpr const char* kLocalSetting = "Local Setting";

// An on/off switch: 0 for "ON" exactly (so "on" is off), 1 for anything else; an empty
// value counts as the default.
int readSwitch(const char* key, const char* def) {
    std::string file = SettingsFilePath();
    char value[64];
    uint32_t n = plat::getPrivateProfileString(kSystemSetting, key, def, value, sizeof value, file.c_str());
    // A missing key already yields def from the profile call; this also covers a key with nothing
    // after the equals sign. For a default of "ON", both give 0.
    const char* text = n == 0 ? def : value;
    return std::strcmp(text, "ON") == 0 ? 0 : 1;
}

int writeValue(const char* section, const char* key, const char* value) {
    std::string file = SettingsFilePath();
    return plat::writePrivateProfileString(section, key, value, file.c_str()) ? 1 : 0;
}

// Only 1 turns a switch off; 0, 2 and -1 all write "ON".
int writeSwitch(const char* key, int value) {
    return writeValue(kSystemSetting, key, value == 1 ? "OFF" : "ON");
}

// where is used as the log format with no arguments, so it must not contain a percent sign.
template <class Body> int getter(const char* where, Body body) {
    return CatchLog(&ModuleLog, body, where);
}

// where must hold exactly one %d, which prints the value being saved.
template <class Body> int saver(const char* where, int value, Body body) {
    return CatchLog(&ModuleLog, body, where, value);
}

} // namespace

std::string SettingsFilePath() {
    // JoinPath adds the backslash after the folder and the dot before the extension, giving
    // .\Data\Regular\config.ini.
    return JoinPath(nullptr, DataFolder(), "config", "ini");
}

int BGMConfig() {
    return getter("CServiceClientW32::BGMConfig", [] { return readSwitch("BGM", "ON"); });
}

int SoundEffectConfig() {
    return getter("CServiceClientW32::SoundEffectConfig", [] { return readSwitch("SoundEffect", "ON"); });
}

int SpeechEffectConfig() {
    return getter("CServiceClientW32::SpeechEffectConfig", [] { return readSwitch("SpeechEffect", "ON"); });
}

int FunnyAnimationConfig() {
    return getter("CServiceClientW32::FunnyAnimationConfig",
                  [] { return readSwitch("FunnyAnimation", "ON"); });
}

int ChatBubbleConfig() {
    return getter("CServiceClientW32::ChatBubbleConfig", [] { return readSwitch("ChatBubble", "ON"); });
}

int SystemCursorConfig() {
    return getter("CServiceClientW32::SystemCursorConfig", [] { return readSwitch("SystemCursor", "ON"); });
}

int MoneyDisplayConfig() {
    return getter("CServiceClientW32::MoneyDisplayConfig", [] {
        std::string file = SettingsFilePath();
        char value[64];
        uint32_t n = plat::getPrivateProfileString(kSystemSetting, "MoneyDisplay", "ADD_ON", value,
                                                   sizeof value, file.c_str());
        // Empty and unknown texts count as "ADD_ON"; only an exact "TOTAL" gives 1.
        if (n == 0 || std::strcmp(value, "ADD_ON") == 0)
            return 0;
        return std::strcmp(value, "TOTAL") == 0 ? 1 : 0;
    });
}

int SpeechToneConfig() {
    return getter("CServiceClientW32::SpeechToneConfig", [] {
        std::string file = SettingsFilePath();
        // The file is the player's to edit; the tone indexes the speech table.
        const int tone = plat::getPrivateProfileInt(kLocalSetting, "Tone", 0, file.c_str());
        // A stored 7 reads as 3 and a stored -2 as 0, so callers can index with the result
        // directly.
        return tone < 0 ? 0 : tone > 3 ? 3 : tone;
    });
}

// The one switch that is off by default: without an entry in the file this returns 1, where the
// others return 0.
int PromptDiscardedTileConfig() {
    return getter("CServiceClientW32::PromptDiscardedTileConfig",
                  [] { return readSwitch("PromptDiscard", "OFF"); });
}

int SaveBGMConfig(int value) {
    return saver("CServiceClientW32::SaveBGMConfig(%d)", value, [=] { return writeSwitch("BGM", value); });
}

int SaveSoundEffectConfig(int value) {
    return saver("CServiceClientW32::SaveSoundEffectConfig(%d)", value,
                 [=] { return writeSwitch("SoundEffect", value); });
}

int SaveSpeechEffectConfig(int value) {
    return saver("CServiceClientW32::SaveSpeechEffectConfig(%d)", value,
                 [=] { return writeSwitch("SpeechEffect", value); });
}

int SaveFunnyAnimationConfig(int value) {
    return saver("CServiceClientW32::SaveFunnyAnimationConfig(%d)", value,
                 [=] { return writeSwitch("FunnyAnimation", value); });
}

int SaveChatBubbleConfig(int value) {
    return saver("CServiceClientW32::SaveChatBubbleConfig(%d)", value,
                 [=] { return writeSwitch("ChatBubble", value); });
}

int SaveSystemCursorConfig(int value) {
    return saver("CServiceClientW32::SaveSystemCursorConfig(%d)", value,
                 [=] { return writeSwitch("SystemCursor", value); });
}

int SaveMoneyDisplayConfig(int value) {
    return saver("CServiceClientW32::SaveMoneyDisplayConfig(%d)", value,
                 [=] { return writeValue(kSystemSetting, "MoneyDisplay", value == 1 ? "TOTAL" : "ADD_ON"); });
}

// Written as given, without limiting it to 0..3: saving 9 stores "9", and SpeechToneConfig then
// returns 3.
int SaveSpeechToneConfig(int value) {
    return saver("CServiceClientW32::SaveSpeechToneConfig(%d)", value,
                 [=] { return writeValue(kLocalSetting, "Tone", std::to_string(value).c_str()); });
}

int SavePromptDiscardedTileConfig(int value) {
    return saver("CServiceClientW32::SavePromptDiscardedTileConfig(%d)", value,
                 [=] { return writeSwitch("PromptDiscard", value); });
}
