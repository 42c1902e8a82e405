// The speech dialog. Every index into the speech text table is brought into range
// here: the tone may come from a settings file the player edits.
#include "SpeechProc.h"

#include "CGDialog.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "EffectSpeechIds.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "IServiceClient.h"
#include "TableView.h"

// Another name for the table's g_nSpeechTone, not a copy: a step of the tone in this dialog
// changes the table's value at once.
int& nSpeechTone = g_nSpeechTone;
int nSpeechEmotion = 0;
int nSpeechPhrase = 0;

namespace {

// The tone texts by voice, the emotion texts, and the speech table's size.
constexpr int kToneTextVoice0 = 210;
// Each run has four consecutive ids: 210 to 213 for voice 0, 214 to 217 for voice 1, and 206 to
// 209 for the emotions.
constexpr int kToneTextVoice1 = 214;
constexpr int kEmotionText = 206;
// Two voices by four tones, four emotions and four phrases: 2 * 64 entries.
constexpr int kSpeechEntries = 128;

// The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
// again: -1 becomes 3, 5 becomes 1, and 2 stays 2.
int InField(int value) {
    return ((value % SPEECH_FIELD_COUNT) + SPEECH_FIELD_COUNT) % SPEECH_FIELD_COUNT;
}

// The value is brought into 0..3 before the step, so adding 1 cannot overflow. After 3 comes 0.
int Next(int value) {
    return InField(InField(value) + 1);
}

std::string Text(CMJ16* table, int id) {
    return table ? RCText(table, id) : std::string();
}

// The tone's text depends on the voice: voice 1 with tone 2 shows text 216. A voice other than 0
// and 1 leaves the field empty, although SpeechEntry still finds a phrase for it.
void UpdateSpeechEditTone(CGObject* dialog, CMJ16* table) {
    const int base = nSpeechVoice == 0 ? kToneTextVoice0 : nSpeechVoice == 1 ? kToneTextVoice1 : -1;
    const bool known = base >= 0 && nSpeechTone >= 0 && nSpeechTone < SPEECH_FIELD_COUNT;
    SetItemText(dialog, IDC_SPEECH_TONE, known ? Text(table, base + nSpeechTone) : std::string());
}

void UpdateSpeechEditEmotion(CGObject* dialog, CMJ16* table) {
    const bool known = nSpeechEmotion >= 0 && nSpeechEmotion < SPEECH_FIELD_COUNT;
    SetItemText(dialog, IDC_SPEECH_EMOTION,
                known ? Text(table, kEmotionText + nSpeechEmotion) : std::string());
}

// The phrase depends on the voice and on all three choices, so each step button redraws this field
// as well as its own. SpeechEntry keeps the index within the table.
void UpdateSpeechEditSpeech(CGObject* dialog, CMJ16* table) {
    const int entry = SpeechEntry(nSpeechVoice, nSpeechTone, nSpeechEmotion, nSpeechPhrase);
    SetItemText(dialog, IDC_SPEECH_PHRASE, Text(table, PhraseTextId[entry]));
}

GUIRESULT InitDialog(CGObject* dialog) {
    // The choice is kept between openings; one out of range starts in range.
    nSpeechTone = InField(nSpeechTone);
    nSpeechEmotion = InField(nSpeechEmotion);
    nSpeechPhrase = InField(nSpeechPhrase);
    CMJ16* table = TableOf(dialog);
    UpdateSpeechEditTone(dialog, table);
    UpdateSpeechEditEmotion(dialog, table);
    UpdateSpeechEditSpeech(dialog, table);
    return 1;
}

GUIRESULT Command(CGObject* dialog, GUIWPARAM wParam) {
    if (guiCommandCode(wParam) != GUIN_CLICKED)
        return 0;
    // May be null. The choices still step then, but their texts are empty and speaking sends
    // nothing.
    CMJ16* table = TableOf(dialog);
    switch (guiCommandId(wParam)) {
    case IDC_SPEECH_NEXT_TONE:
        nSpeechTone = Next(nSpeechTone);
        UpdateSpeechEditTone(dialog, table);
        UpdateSpeechEditSpeech(dialog, table);
        return 0;
    case IDC_SPEECH_NEXT_EMOTION:
        nSpeechEmotion = Next(nSpeechEmotion);
        UpdateSpeechEditEmotion(dialog, table);
        UpdateSpeechEditSpeech(dialog, table);
        return 0;
    case IDC_SPEECH_NEXT_PHRASE:
        nSpeechPhrase = Next(nSpeechPhrase);
        UpdateSpeechEditSpeech(dialog, table);
        return 0;
    case IDC_SPEECH_SPEAK:
        if (table)
            RequestToPlaySpeech(table, nSpeechTone, nSpeechEmotion, nSpeechPhrase);
        guiEndDialog(dialog);
        return 0;
    case IDC_SPEECH_CLOSE:
        guiEndDialog(dialog);
        return 0;
    default:
        return 0;
    }
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM) {
    switch (message) {
    case GUIM_INITDIALOG:
        return InitDialog(dialog);
    case GUIM_COMMAND:
        return Command(dialog, wParam);
    case GUIM_KEYUP:
        return PressShortcut(dialog, wParam, IDC_SPEECH_CLOSE, kNoShortcut);
    case GUIM_ENDDIALOG:
        // Closing without speaking keeps the tone too.
        if (CMJ16* table = TableOf(dialog); table && m_pIService(table))
            m_pIService(table)->SaveSpeechToneConfig(nSpeechTone);
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

int SpeechEntry(int voice, int tone, int emotion, int phrase) {
    // Voice 1, tone 2, emotion 3 and phrase 1 give 64 + 32 + 12 + 1 = 109. The largest result is
    // 64 + 48 + 12 + 3 = 127, so the fallback to 0 matters only if the field sizes or the table's
    // size change.
    const int entry = (voice == 1 ? 64 : 0) + InField(tone) * 16 + InField(emotion) * 4 + InField(phrase);
    return entry < kSpeechEntries ? entry : 0;
}

DIALOG_PROCEDURE(SpeechProc, Handle, {.nId = IDC_SPEECH, .items = kSpeechItems});
