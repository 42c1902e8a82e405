// Talk at the table: typed chat, canned phrases with their voices, the seat
// panels' effects and tempers, and the server's alerts and notices. Each request
// only sends its line; what is shown and heard comes back with the server's line,
// also for the player's own.
#include <cstdint>
#include <string>

#include "CMJ16.h"
#include "ClientLog.h"
#include "GameProtocol.h"
#include "GuiTimers.h"
#include "IServiceClient.h"
#include "MessageReader.h"
#include "TableNotices.h"
#include "TableSounds.h"
#include "USER.h"
#include "plat/Text.h"

const int CharacterGender[CHARACTER_GENDER_COUNT] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};

namespace {

// The record value that names the user's character.
constexpr int kRecordCharacter = 21;
// A packed phrase holds each of tone, emotion and phrase in two bits, the voice above them.
constexpr int kPhraseFieldLimit = 3;
constexpr int kPackedPhraseCount = 128;
constexpr int kToneCount = 4;
// Phrases closer together than this count as a run; the third of a run mutes the sender.
constexpr uint32_t kPhraseRunMs = 1000;
constexpr int kMuteSeconds = 10;
constexpr uint32_t kMuteMs = kMuteSeconds * 1000;
constexpr int kSeatCount = 4;

bool InPhraseField(int value) {
    return value >= 0 && value <= kPhraseFieldLimit;
}

// The clock wraps at 2^32: one time is later than another when the distance
// forward from it is less than half the clock's range.
int32_t ClockDistance(uint32_t from, uint32_t to) {
    return static_cast<int32_t>(to - from);
}

// The longest text that leaves a line of `prefix` plus the text and its
// terminator within one message, cut before a character, never inside one.
std::string FittedText(const std::string& prefix, const std::string& text) {
    const size_t room = MESSAGE_LINE_SIZE - 1 - prefix.size();
    if (text.size() <= room)
        return text;
    size_t end = 0;
    while (end < text.size()) {
        const size_t step =
            plat::isBig5Lead(static_cast<uint8_t>(text[end])) && end + 1 < text.size() ? 2 : 1;
        if (end + step > room)
            break;
        end += step;
    }
    return text.substr(0, end);
}

} // namespace

// ---- Requests ----

void CMJ16::Chat(const char* text) {
    if (!text || !*text)
        return;
    const std::string clean = LineText(text);
    if (clean.empty())
        return;
    const std::string prefix = std::to_string(SESSION_DATA) + " " + std::to_string(CS_CHAT) + " ";
    SendLine("%s%s", prefix.c_str(), FittedText(prefix, clean).c_str());
}

void CMJ16::RequestToPlayTemper(int id, const char* text) {
    if (!text)
        return;
    const std::string prefix =
        std::to_string(SESSION_DATA) + " " + std::to_string(CS_PLAYTEMPER) + " " + std::to_string(id) + " ";
    SendLine("%s%s", prefix.c_str(), FittedText(prefix, LineText(text)).c_str());
}

void CMJ16::RequestToPlayEffect(int effect) {
    SendLine("%d %d %d", SESSION_DATA, CS_PLAYEFFECT, effect);
}

void CMJ16::QuickRequestToPlaySpeech(int emotion, int phrase) {
    USER* user = QueryUser(m_szMyAccount.c_str());
    if (!user) {
        ClientLogPrintf("CMJ16::QuickRequestToPlaySpeech: QueryUser(%s) fail!", m_szMyAccount.c_str());
        return;
    }
    RequestToPlaySpeech(user->nTone, emotion, phrase);
}

void CMJ16::RequestToPlaySpeech(int tone, int emotion, int phrase) {
    USER* user = QueryUser(m_szMyAccount.c_str());
    if (!user) {
        ClientLogPrintf("CMJ16::RequestToPlaySpeech: QueryUser(%s) fail!", m_szMyAccount.c_str());
        return;
    }
    if (user->vRecord.Size_() <= kRecordCharacter)
        ClientLogPrintf("CMJ16::RequestToPlaySpeech: pUser->vRecord.Size_()=%d", user->vRecord.Size_());
    // The tone comes from the server's tone line: a value beyond its two bits
    // would reach into the voice of the packed phrase.
    if (!InPhraseField(tone) || !InPhraseField(emotion) || !InPhraseField(phrase)) {
        ClientLogPrintf("CMJ16::RequestToPlaySpeech(%d, %d, %d): outside 0..3, not sent", tone, emotion,
                        phrase);
        return;
    }
    const int voice = SpeechVoice(user) != 0 ? 1 : 0;
    SendLine("%d %d %d", SESSION_DATA, CS_PLAYSPEECH, voice * 64 + tone * 16 + emotion * 4 + phrase);
}

std::string CMJ16::LineText(const char* text) {
    // A line break would end the line early and start one the player wrote.
    std::string clean;
    for (const char* p = text ? text : ""; *p; ++p)
        if (*p != '\r' && *p != '\n')
            clean.push_back(*p);
    return clean;
}

// ---- What the panels and the history show ----

void CMJ16::NotifyPanelText(int seat, int code, intptr_t value, const std::string& text) {
    PLAYER* player = QueryPlayer(seat);
    if (seat < 0 || seat >= kSeatCount || !player->pPersonalInfoDlg)
        return;
    // The panel gets a pointer: the text stays here until the seat's next one of its kind.
    std::string& kept = code == TN_PANEL_TEMPER ? m_strPanelTemper[seat] : m_strPanelChat[seat];
    kept = text;
    const auto pointer = reinterpret_cast<intptr_t>(kept.c_str());
    if (code == TN_PANEL_TEMPER) {
        NotifyObject(player->pPersonalInfoDlg, code, value, pointer);
        TraceTalk("panel " + std::to_string(seat) + " temper " + std::to_string(value) + " " + kept);
    } else {
        NotifyObject(player->pPersonalInfoDlg, code, pointer);
        TraceTalk("panel " + std::to_string(seat) + " chat " + kept);
    }
}

// What the talk shows and plays also goes to the trace, where an outside viewer
// (and a test of two tables) can follow it.
void CMJ16::TraceTalk(const std::string& line) {
    if (m_pIService)
        m_pIService->TraceMessage(line.c_str());
}

void CMJ16::TalkHistory(const std::string& prefix, const std::string& body, int red, int green, int blue) {
    AddBracketedHistory(prefix, body, red, green, blue);
    TraceTalk("history [" + prefix + "]:" + body);
}

void CMJ16::TalkSpeech(int voice, int tone, int index) {
    if (!m_pIService)
        return;
    m_pIService->PlaySpeech(voice, tone, index);
    TraceTalk("speech " + std::to_string(voice) + " " + std::to_string(tone) + " " + std::to_string(index));
}

void CMJ16::TalkSound(int sound) {
    if (g_bSoundEffectOn != 1)
        return;
    PlayEffect(sound);
    TraceTalk("sound " + std::to_string(sound));
}

std::string CMJ16::SpeechText(int voice, int tone, int entry) {
    if (voice < 0 || voice > 1 || tone < 0 || tone >= kToneCount)
        return {};
    return RCText(SpeechTextId[voice * kToneCount + tone][entry]);
}

// ---- Received lines ----

bool CMJ16::OnAlert(MessageReader& reader) {
    AddBracketedHistory(RCText(77), reader.Text(), 255, 0, 0);
    return true;
}

bool CMJ16::OnNotice(MessageReader& reader) {
    AddBracketedHistory(RCText(241), reader.Text(), 0, 220, 0);
    return true;
}

bool CMJ16::OnChat(MessageReader& reader) {
    const std::string account = reader.RequireString("account");
    // The rest of a received line: bounded by it and ending at its terminator.
    const std::string text = reader.Text();
    USER* user = QueryUser(account.c_str());
    if (!user) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_CHAT User %s not exist!", account.c_str());
        return false;
    }
    if (user->bBlock == 1)
        return true;
    const int seat = QuerySeat(account.c_str());
    if (seat >= 0 && g_bChatBubbleOn == 1)
        NotifyPanelText(seat, TN_PANEL_CHAT, 0, text);
    TalkHistory(user->szNickname, text, 255, 255, 255);
    return true;
}

bool CMJ16::OnPhrase(MessageReader& reader) {
    const int sequence = reader.Number("sequence");
    const int type = reader.Number("type");
    int packed = 0;
    if (type == 0) {
        packed = reader.Number("packed phrase");
        if (packed < 0 || packed >= kPackedPhraseCount)
            reader.FailText(
                ("SC_PHRASE packed phrase " + std::to_string(packed) + " outside 0..127, dropped").c_str());
    }
    PLAYER* player = QueryPlayerByWind(sequence);
    USER* user = QueryUser(player->strAccount.c_str());
    if (!user) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_PHRASE QueryUser(%s) fail!", player->strAccount.c_str());
        return false;
    }
    const int seat = Sequence2Seat(sequence);
    if (type == 1) {
        const int voice = SpeechVoice(user) != 0 ? 1 : 0;
        const int tone = user->nTone >= 0 && user->nTone < kToneCount ? user->nTone : 0;
        if (g_bChatBubbleOn == 1)
            NotifyPanelText(seat, TN_PANEL_CHAT, 0, SpeechText(voice, tone, FIXED_PHRASE_SPEECH));
        if (g_bSoundEffectOn == 1)
            TalkSpeech(voice, tone, FIXED_PHRASE_SPEECH);
        return true;
    }
    if (type != 0)
        return true;

    const uint32_t now = guiGetClock();
    if (ClockDistance(player->dwLastPhraseTime, now) >= static_cast<int32_t>(kPhraseRunMs))
        player->nPhraseRepeat = 0;
    else
        ++player->nPhraseRepeat;
    if (player->nPhraseRepeat == 2) {
        player->dwLastPhraseTime += kMuteMs;
        TalkHistory(RCText(77), RCFormat(252, {user->szNickname, kMuteSeconds}), 255, 255, 255);
    } else if (player->nPhraseRepeat < 2) {
        const int voice = packed >> 6;
        const int tone = (packed >> 4) & kPhraseFieldLimit;
        const int emotion = (packed >> 2) & kPhraseFieldLimit;
        const int phrase = packed & kPhraseFieldLimit;
        const std::string text = RCText(PhraseTextId[packed]);
        user->nTone = tone;
        if (user->bBlock == 1)
            return true;
        if (g_bChatBubbleOn == 1)
            NotifyPanelText(seat, TN_PANEL_CHAT, 0, text);
        if (g_bSpeechEffectOn == 1)
            TalkSpeech(voice, tone, FIRST_PHRASE_SPEECH + emotion * 4 + phrase);
    }
    if (ClockDistance(player->dwLastPhraseTime, now) > 0)
        player->dwLastPhraseTime = now;
    return true;
}

bool CMJ16::OnEvent(MessageReader& reader) {
    const int sequence = reader.Number("sequence");
    const int effect = reader.Number("effect");
    PLAYER* player = QueryPlayerByWind(sequence);
    USER* user = QueryUser(player->strAccount.c_str());
    if (!user) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_EVENT QueryUser(%s) fail!", player->strAccount.c_str());
        return false;
    }
    if (user->bBlock == 1)
        return true;
    if (g_bFunnyAnimationOn == 1 && player->pPersonalInfoDlg) {
        NotifyObject(player->pPersonalInfoDlg, TN_PANEL_EFFECT, effect);
        TraceTalk("panel " + std::to_string(Sequence2Seat(sequence)) + " effect " + std::to_string(effect));
    }
    if (effect >= 0 && effect <= 10)
        TalkSound(FIRST_PANEL_EFFECT_SOUND + effect);
    else if (effect == 11)
        TalkSound(LAST_PANEL_EFFECT_SOUND);
    return true;
}

bool CMJ16::OnTemper(MessageReader& reader) {
    const int sequence = reader.Number("sequence");
    const int id = reader.Number("temper id");
    // One token, cut to the reader's token size; a missing one is an empty text.
    const std::string text = reader.String();
    PLAYER* player = QueryPlayerByWind(sequence);
    USER* user = QueryUser(player->strAccount.c_str());
    if (!user || user->bBlock == 1)
        return true;
    NotifyPanelText(Sequence2Seat(sequence), TN_PANEL_TEMPER, id, text);
    TalkSound(TEMPER_SOUND);
    return true;
}

bool CMJ16::OnTone(MessageReader& reader) {
    const std::string account = reader.RequireString("account");
    USER* user = QueryUser(account.c_str());
    if (!user) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_TONE QueryUser(%s) fail!", account.c_str());
        return false;
    }
    const int tone = reader.Number("tone");
    if (tone < 0 || tone >= kToneCount)
        reader.FailText(("SC_TONE tone " + std::to_string(tone) + " outside 0..3, dropped").c_str());
    user->nTone = tone;
    if (m_szChief != account.c_str())
        return true;
    if (user->vRecord.Size_() <= kRecordCharacter)
        ClientLogPrintf("CMJ16::MessageEvent: SC_TONE pUser->vRecord.Size_()=%d", user->vRecord.Size_());
    const int voice = SpeechVoice(user) != 0 ? 1 : 0;
    const int seat = QuerySeat(account.c_str());
    if (g_bChatBubbleOn == 1 && seat >= 0)
        NotifyPanelText(seat, TN_PANEL_CHAT, 0, SpeechText(voice, tone, GREETING_SPEECH));
    if (g_bSoundEffectOn == 1)
        TalkSpeech(voice, tone, GREETING_SPEECH);
    return true;
}
