#pragma once
// The speech dialog's procedure (dialog IDC_SPEECH): it composes a canned phrase
// from the own voice, a tone, an emotion and a phrase number, and asks the server to
// play it. The choice is kept between openings; the tone is saved whenever the
// dialog ends.
#include "GuiMessage.h"

GUIRESULT SpeechProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// The speech choice: the tone is the table's own (read from the settings when a game
// starts, saved at exit); emotion and phrase are 0..3.
extern int& nSpeechTone;
extern int nSpeechEmotion;
extern int nSpeechPhrase;

inline constexpr int SPEECH_FIELD_COUNT = 4;
// The entry of the speech text table for a choice, each value brought into its range
// first (a voice other than 1 is voice 0; the others wrap modulo 4).
int SpeechEntry(int voice, int tone, int emotion, int phrase);
