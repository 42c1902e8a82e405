#pragma once
// The player's settings in ".\Data\Regular\config.ini", read and written through the
// platform's profile files on every call, so each call sees the file as it is now and
// each change is on disk at once (written atomically: a failed write keeps the old
// file). Getters answer 0 for on (enabled), 1 for off; MoneyDisplay 1 for the total
// display; the tone 0..3, a value outside read as the nearest. Each operation logs
// and rethrows as the service does.
#include <string>

// The settings file's path of the system: the data folder, "config", "ini".
std::string SettingsFilePath();

int BGMConfig();
int SoundEffectConfig();
int SpeechEffectConfig();
int FunnyAnimationConfig();
int ChatBubbleConfig();
int SystemCursorConfig();
int MoneyDisplayConfig();
int SpeechToneConfig();
int PromptDiscardedTileConfig();

// Value 1 is written as "OFF" ("TOTAL"), every other value as "ON" ("ADD_ON"); the
// tone in decimal. Non-zero when the write reached the disk, else 0.
int SaveBGMConfig(int value);
int SaveSoundEffectConfig(int value);
int SaveSpeechEffectConfig(int value);
int SaveFunnyAnimationConfig(int value);
int SaveChatBubbleConfig(int value);
int SaveSystemCursorConfig(int value);
int SaveMoneyDisplayConfig(int value);
int SaveSpeechToneConfig(int value);
int SavePromptDiscardedTileConfig(int value);
