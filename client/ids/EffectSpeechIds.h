#pragma once
// Controls of the effect list (IDC_EFFECT_LIST, 2691) and the speech dialog
// (IDC_SPEECH, 2703). The effect buttons run 2692.. for effects 0..10; effect 11's
// button is out of that run.

enum EffectListControlId : int {
    IDC_EFFECT_LIST_CLOSE = 0,
    IDC_EFFECT_FIRST = 2692, // effect 0; effect n at + n up to effect 10
    IDC_EFFECT_LAST_RUN = 2702,
    IDC_EFFECT_ELEVEN = 2932,
};

inline constexpr int EFFECT_COUNT = 12;

enum SpeechControlId : int {
    IDC_SPEECH_CLOSE = 0,
    IDC_SPEECH_TONE = 2704,
    IDC_SPEECH_NEXT_TONE = 2705,
    IDC_SPEECH_EMOTION = 2706,
    IDC_SPEECH_NEXT_EMOTION = 2707,
    IDC_SPEECH_PHRASE = 2709,
    IDC_SPEECH_NEXT_PHRASE = 2710,
    IDC_SPEECH_SPEAK = 2711,
};

// The items the dialogs' scripts must hold.
inline constexpr int kEffectListItems[] = {
    IDC_EFFECT_LIST_CLOSE, 2692, 2693, 2694, 2695, 2696, 2697, 2698, 2699, 2700, 2701, 2702, 2932};
inline constexpr int kSpeechItems[] = {IDC_SPEECH_CLOSE,       IDC_SPEECH_TONE,         IDC_SPEECH_NEXT_TONE,
                                       IDC_SPEECH_EMOTION,     IDC_SPEECH_NEXT_EMOTION, IDC_SPEECH_PHRASE,
                                       IDC_SPEECH_NEXT_PHRASE, IDC_SPEECH_SPEAK};
