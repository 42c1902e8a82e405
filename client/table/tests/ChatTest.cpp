// Talk at the table: chat lines, canned phrases and their repeat guard, the
// voices and tones, effects, tempers and the chief's greeting, as the seat
// panels, the history and the speaker receive them; and the lines the
// requests send.
#include <cstdint>
#include <string>
#include <vector>

#include "CGObject.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "TableHarness.h"
#include "USER.h"

namespace table_test {
namespace {

// The speech table as loading fills it: entries 39 and 40 of voice x 4 + tone.
const int kSpeechLines[8][2] = {{223, 224}, {225, 226}, {223, 227}, {228, 224},
                                {229, 234}, {223, 226}, {230, 231}, {232, 233}};

// The fixture seats four players and a watcher without starting a game. Each seat's panel is a
// recording target, so a test compares whole lists: panel notices, speech and effect calls,
// history lines and sent lines. Only acct1 gets a record here, which makes it the speaker whose
// stored voice differs from the first one.
class Chat : public TableHarness {
protected:
    void SetUp() override {
        TableHarness::SetUp();
        StartJoined();
        // Text ids run in step with the packed value, so phrase p shows string 78 + p: phrase 85
        // is expected as RC163 and phrase 6 as RC84.
        for (int i = 0; i < 128; ++i)
            PhraseTextId[i] = 78 + i;
        // A row is voice x 4 + tone. All entries but 39 and 40 are -1, so a lookup at a wrong clip
        // number cannot yield one of the expected texts.
        for (int row = 0; row < 8; ++row) {
            for (int& id : SpeechTextId[row])
                id = -1;
            SpeechTextId[row][39] = kSpeechLines[row][0];
            SpeechTextId[row][40] = kSpeechLines[row][1];
        }
        service.rcStrings[77] = "System";
        // The mute notice is built from this format and the name in string 77; the repeat guard
        // test compares the finished line, so both strings must be set.
        service.rcStrings[252] = "%s talks too fast, muted %d s";
        // Four players and a watcher; acct1 speaks with the second voice (character 6).
        Handle({"103 156 4 1 0 acct0 Nick0 acct1 Nick1 acct2 Nick2 acct3 Nick3 w W",
                "103 175 acct0 acct1 acct2 acct3", "103 163 acct1 0 1 21 6"});
        // The names carry the seat number, so a notice such as "panel2 9 RC163" shows which seat
        // was told, with which code and what text.
        for (int seat = 0; seat < 4; ++seat)
            client->m_vPlayer[seat].pPersonalInfoDlg = MakeNoticeTarget("panel" + std::to_string(seat));
        // The clock well past its start, as at a table that has been open a while.
        Advance(60000);
        // The pass runs before the recorders are emptied, so that output caused by the setup lines
        // does not end up in the exact comparisons of the tests.
        Pass();
        Notices().clear();
        ClearHistory();
        ClearSent();
        service.calls.clear();
        log.lines.clear();
    }
    int White() { return service.MakeColor(255, 255, 255); }
    // Each entry reads "voice, tone, clip". The list grows until service.calls is cleared, and
    // that clearing empties Sounds() as well.
    std::vector<std::string> Speech() { return service.calls.argsOf("PlaySpeech"); }
    std::vector<std::string> Sounds() { return service.calls.argsOf("PlaySoundEffect"); }
    std::vector<std::string> HistoryTexts() {
        std::vector<std::string> texts;
        for (const auto& line : History())
            texts.push_back(line.text);
        return texts;
    }
};

TEST_F(Chat, ThreeQuickPhrasesMuteTheSenderForTenSecondsAlsoAcrossTheClocksWrap) {
    // A phrase 500 ms after the one before, then 400 ms: the third mutes; a fourth 4 s
    // later is dropped silently; one 1000 ms after the muted time plays and starts a new count.
    const std::string phrase = "103 203 1 0 85";
    // The second start lies 512 ms before the 32-bit clock wraps. The phrase at +500 still falls
    // before the wrap and the muting one at +900 after it, so the guard's time differences must
    // hold in unsigned arithmetic.
    for (uint32_t start : {120000u, 0xFFFFFE00u}) {
        SCOPED_TRACE(start);
        guiSetClock(start);
        // The second round jumps the clock and reuses the same player, so the guard's time and
        // count are put back by hand; otherwise the first round's values would decide how the
        // first phrase is judged.
        client->m_vPlayer[1].dwLastPhraseTime = start - 60000; // a phrase a minute ago
        client->m_vPlayer[1].nPhraseRepeat = 0;
        service.calls.clear();
        ClearHistory();
        struct Step {
            uint32_t after;
            size_t speech;  // clips played so far
            size_t history; // history lines so far
        };
        // Counts are running totals within one start. The last phrase comes 11000 ms after the
        // mute but only 7000 ms after the dropped one, so it plays only if a dropped phrase does
        // not begin the ten seconds anew.
        const Step steps[] = {{0, 1, 0}, {500, 2, 0}, {400, 2, 1}, {4000, 2, 1}, {7000, 3, 1}};
        for (const Step& step : steps) {
            Advance(step.after);
            Handle({phrase});
            EXPECT_EQ(Speech().size(), step.speech) << "after " << step.after;
            EXPECT_EQ(History().size(), step.history) << "after " << step.after;
        }
        ASSERT_EQ(History().size(), 1u);
        EXPECT_EQ(History()[0].text, "[System]:Nick1 talks too fast, muted 10 s");
        EXPECT_EQ(History()[0].colour, White());
        EXPECT_EQ(client->m_vPlayer[1].nPhraseRepeat, 0) << "the phrase after the mute starts a new count";
    }
}

TEST_F(Chat, PhrasesFarApartAllPlay) {
    for (int i = 0; i < 4; ++i) {
        // 1500 ms is far enough apart for the guard, unlike the 500 and 400 ms of the mute test,
        // so the fourth phrase plays like the first and the count stays 0.
        Advance(1500);
        Handle({"103 203 2 0 3"});
    }
    // The clip is 43 plus the low four bits of the packed value: 3 gives 46, 85 (low bits 5) gives
    // 48 and 6 gives 49.
    EXPECT_EQ(Speech(), std::vector<std::string>(4, "0, 0, 46"));
    EXPECT_EQ(client->m_vPlayer[2].nPhraseRepeat, 0);
    EXPECT_TRUE(History().empty());
}

TEST_F(Chat, PackedPhraseGivesItsTextVoiceToneAndTheSendersTone) {
    // 85 = voice 1, tone 1, emotion 1, phrase 1; the sender acct2 has the first voice in its record.
    Handle({"103 203 2 0 85"});
    // 85 is 64 + 16 + 4 + 1: the voice counts 64, the tone 16, the emotion 4 and the phrase 1. The
    // voice comes from this value, not from the sender's record, which acct2 lacks.
    EXPECT_EQ(Notices(), std::vector<std::string>{"panel2 9 RC163"});
    EXPECT_EQ(Speech(), std::vector<std::string>{"1, 1, 48"});
    EXPECT_EQ(client->QueryUser("acct2")->nTone, 1);
    EXPECT_TRUE(History().empty()) << "a phrase is no history line";
    EXPECT_EQ(service.calls.argsOf("TraceMessage"),
              (std::vector<std::string>{"\"panel 2 chat RC163\"", "\"speech 1 1 48\""}))
        << "the trace follows what is shown and played";
}

TEST_F(Chat, SwitchesAndBlockingDecideWhatAPhraseShows) {
    struct Row {
        const char* name;
        // The first three are the global switches and the fourth is the sender's block flag. A
        // canned phrase needs bubbles for its text and speech for its clip, independently of each
        // other.
        int bubbles, speech, sound, blocked;
        const char* line;
        std::vector<std::string> notices;
        std::vector<std::string> speechCalls;
    };
    // The first row also shows that a canned phrase ignores the record: acct1 has the second voice
    // there, yet packed value 6 speaks with voice 0.
    const Row rows[] = {
        {"canned phrase", 1, 1, 0, 0, "103 203 1 0 6", {"panel1 9 RC84"}, {"0, 0, 49"}},
        {"bubbles off", 0, 1, 1, 0, "103 203 1 0 6", {}, {"0, 0, 49"}},
        {"speech off", 1, 0, 1, 0, "103 203 1 0 6", {"panel1 9 RC84"}, {}},
        {"blocked sender", 1, 1, 1, 1, "103 203 1 0 6", {}, {}},
        // The fixed phrase goes by the sound switch, in the record's voice, blocked or not.
        {"fixed phrase", 1, 0, 1, 1, "103 203 1 1", {"panel1 9 RC229"}, {"1, 0, 39"}},
        {"fixed phrase, sound off", 1, 1, 0, 0, "103 203 1 1", {"panel1 9 RC229"}, {}},
        {"another type", 1, 1, 1, 0, "103 203 1 2", {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_bChatBubbleOn = row.bubbles;
        g_bSpeechEffectOn = row.speech;
        g_bSoundEffectOn = row.sound;
        client->QueryUser("acct1")->bBlock = row.blocked;
        // The fixed phrase speaks in the stored tone, and canned phrases overwrite that tone, so
        // each row starts from 0. Voice 1 with tone 0 is row 4 of the speech table, whose entry 39
        // is string 229.
        client->QueryUser("acct1")->nTone = 0;
        Notices().clear();
        service.calls.clear();
        // All rows come from the same seat; without this gap the repeat guard would mute the later
        // ones and hide what the switches do.
        Advance(5000);
        Handle({row.line});
        EXPECT_EQ(Notices(), row.notices);
        EXPECT_EQ(Speech(), row.speechCalls);
    }
    EXPECT_EQ(client->QueryUser("acct1")->nTone, 0);
    client->QueryUser("acct1")->bBlock = 1;
    Advance(5000);
    // 112 is 64 + 48, voice 1 and tone 3. Blocking suppresses text and clip, but the tone is
    // stored before or regardless of that check.
    Handle({"103 203 1 0 112"});
    EXPECT_EQ(client->QueryUser("acct1")->nTone, 3) << "a blocked sender's tone is still taken";
}

TEST_F(Chat, ChatGoesToTheBubbleAndTheHistoryAsPlainText) {
    struct Row {
        const char* name;
        const char* account;
        int bubbles, blocked;
        std::vector<std::string> notices;
        std::vector<std::string> history;
    };
    // The bubble switch affects the panel alone, while blocking also keeps the line out of the
    // history. A watcher has no seat and so no panel, but its line is still recorded.
    const Row rows[] = {
        {"seated", "acct3", 1, 0, {"panel3 9 100%s %n  done"}, {"[Nick3]:100%s %n  done"}},
        {"bubbles off", "acct3", 0, 0, {}, {"[Nick3]:100%s %n  done"}},
        {"blocked", "acct3", 1, 1, {}, {}},
        {"watcher without a seat", "w", 1, 0, {}, {"[W]:100%s %n  done"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_bChatBubbleOn = row.bubbles;
        client->QueryUser(row.account)->bBlock = row.blocked;
        Notices().clear();
        ClearHistory();
        // The percent signs and the double blank must arrive unchanged: the text may not be used
        // as a format string nor be split and rejoined at blanks.
        Handle({std::string("103 171 ") + row.account + " 100%s %n  done"});
        EXPECT_EQ(Notices(), row.notices);
        EXPECT_EQ(HistoryTexts(), row.history);
        for (const auto& line : History())
            EXPECT_EQ(line.colour, White());
    }
    ClearHistory();
    // An unknown account and a missing one are told apart in the log, and neither leaves a history
    // line.
    Handle({"103 171 nobody hello", "103 171"});
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_CHAT User nobody not exist!"));
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_CHAT format error(account)!"));
    EXPECT_TRUE(History().empty());
}

// A panel that keeps the text pointer it was handed and reads it only later.
struct KeptPointer {
    // The panel procedure below is a lambda without captures, so it has no access to the test's
    // locals; function statics hold the pointers it receives.
    static const char*& Chat() {
        static const char* text = nullptr;
        return text;
    }
    static const char*& Temper() {
        static const char* text = nullptr;
        return text;
    }
};

TEST_F(Chat, APanelMayReadItsTextAfterTheNotice) {
    // A real object replaces seat 2's recording target, because the recorder notes the text at
    // once and could not show a pointer that goes stale later.
    auto* panel = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
    panel->SetProc([](CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
        if (message == GUIM_NOTIFY && lParam) {
            const auto* notify = guiParamPtr<const GUINOTIFY>(lParam);
            // The text sits in a different slot for each code: a chat notice (9) has it first, a
            // temper notice (17) has the temper number first and the text second.
            if (notify->nCode == 9)
                KeptPointer::Chat() = reinterpret_cast<const char*>(notify->nValue[0]);
            if (notify->nCode == 17)
                KeptPointer::Temper() = reinterpret_cast<const char*>(notify->nValue[1]);
        }
        return guiDefProc(object, message, wParam, lParam);
    });
    client->m_vPlayer[2].pPersonalInfoDlg = panel;
    // Both lines go to one panel before either text is read, so the temper must not release or
    // overwrite the chat text. The lengths force heap storage, where a released string is likelier
    // to be noticed.
    Handle({"103 171 acct2 a chat line long enough to live outside any small-string buffer",
            "103 219 2 4 a-temper-text-long-enough-to-live-outside-any-small-string-buffer"});
    // The passes give the client time to drop temporaries; the pointers must still lead to the
    // full texts afterwards.
    Passes(3);
    ASSERT_NE(KeptPointer::Chat(), nullptr);
    ASSERT_NE(KeptPointer::Temper(), nullptr);
    EXPECT_STREQ(KeptPointer::Chat(), "a chat line long enough to live outside any small-string buffer");
    EXPECT_STREQ(KeptPointer::Temper(), "a-temper-text-long-enough-to-live-outside-any-small-string-buffer");
}

TEST_F(Chat, EffectsPlayTheirSoundsAndReachThePanel) {
    struct Row {
        int effect;
        const char* sound; // none: nullptr
    };
    // Effects 0 to 10 map to sound 9 + effect, so 10 gives 19, while 11 has its own sound 26.
    // Numbers outside that range play nothing, yet the panel is still notified with the raw
    // number.
    const Row rows[] = {{0, "9"}, {10, "19"}, {11, "26"}, {12, nullptr}, {-1, nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.effect);
        Notices().clear();
        service.calls.clear();
        Handle({"103 204 3 " + std::to_string(row.effect)});
        EXPECT_EQ(Notices(), std::vector<std::string>{"panel3 10 " + std::to_string(row.effect)});
        EXPECT_EQ(Sounds(), row.sound ? std::vector<std::string>{row.sound} : std::vector<std::string>{});
    }
    g_bFunnyAnimationOn = 0;
    Notices().clear();
    service.calls.clear();
    // The animation switch holds back only the panel notice; effect 2 still plays sound 9 + 2 =
    // 11.
    Handle({"103 204 3 2"});
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(Sounds(), std::vector<std::string>{"11"});
    g_bFunnyAnimationOn = g_bSoundEffectOn = 1;
    client->QueryUser("acct3")->bBlock = 1;
    service.calls.clear();
    // The first line is silenced by the block, the second finds no player at seat 9 and is logged.
    Handle({"103 204 3 2", "103 204 9 2"});
    EXPECT_TRUE(Notices().empty());
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_EVENT QueryUser(error@QueryPlayerByWind!!) fail!"));
}

TEST_F(Chat, TempersShowTheirTextAndPlayTheirSound) {
    Handle({"103 219 1 5 cheer", "103 219 2 3", "103 219 8 3 nobody"});
    // A temper without a text reaches the panel as an empty string, hence the trailing blank after
    // the 3. Both temper numbers play the same sound.
    EXPECT_EQ(Notices(), (std::vector<std::string>{"panel1 17 5 cheer", "panel2 17 3 "}));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"20", "20"}));
    EXPECT_TRUE(log.lines.empty()) << "a temper from nobody at the table is dropped without a word";
    client->QueryUser("acct1")->bBlock = 1;
    Notices().clear();
    Handle({"103 219 1 5 cheer"});
    EXPECT_TRUE(Notices().empty());
}

TEST_F(Chat, TheChiefsToneGreetsTheTable) {
    // Only the account named here triggers a greeting; the test changes it midway to compare chief
    // and non-chief.
    client->m_szChief = "acct1";
    Handle({"103 205 acct1 2"});
    // Voice 1 with tone 2 is row 6 of the speech table, and entry 40 there is string 231; the same
    // 40 is the clip number played.
    EXPECT_EQ(Notices(), std::vector<std::string>{"panel1 9 RC231"});
    EXPECT_EQ(Speech(), std::vector<std::string>{"1, 2, 40"});
    EXPECT_EQ(client->QueryUser("acct1")->nTone, 2);

    Notices().clear();
    service.calls.clear();
    Handle({"103 205 acct3 3"});
    EXPECT_TRUE(Notices().empty()) << "another player's tone is only taken";
    EXPECT_TRUE(Speech().empty());
    EXPECT_EQ(client->QueryUser("acct3")->nTone, 3);

    // A chief without a record speaks with the first voice.
    client->m_szChief = "acct2";
    Handle({"103 205 acct2 2"});
    // With voice 0 and tone 2 the row is 2, whose entry 40 is string 227. The missing record is
    // logged but does not stop the greeting.
    EXPECT_EQ(Notices(), std::vector<std::string>{"panel2 9 RC227"});
    EXPECT_EQ(Speech(), std::vector<std::string>{"0, 2, 40"});
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_TONE pUser->vRecord.Size_()=0"));

    Handle({"103 205 nobody 1", "103 205"});
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_TONE QueryUser(nobody) fail!"));
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_TONE format error(account)!"));
}

TEST_F(Chat, ValuesOutsideTheTablesAreRefusedWholeOrSpeakWithTheFirstVoice) {
    struct Refused {
        const char* line;
        const char* logged;
    };
    const Refused refused[] = {
        {"103 203 1 0 128", "CMJ16::MessageEvent: SC_PHRASE packed phrase 128 outside 0..127, dropped"},
        {"103 203 1 0 -1", "CMJ16::MessageEvent: SC_PHRASE packed phrase -1 outside 0..127, dropped"},
        {"103 203 1 0 2147483647",
         "CMJ16::MessageEvent: SC_PHRASE packed phrase 2147483647 outside 0..127, dropped"},
        {"103 203 1 0", "CMJ16::MessageEvent: SC_PHRASE format error(packed phrase)!"},
        {"103 203 1 0 x", "CMJ16::MessageEvent: SC_PHRASE format error(packed phrase)!"},
        {"103 205 acct1 4", "CMJ16::MessageEvent: SC_TONE tone 4 outside 0..3, dropped"},
        {"103 205 acct1 -1", "CMJ16::MessageEvent: SC_TONE tone -1 outside 0..3, dropped"},
    };
    client->m_szChief = "acct1";
    // The tone starts at 2, which none of the refused lines carries, so a value stored before its
    // range check would show in the final comparison. Being chief, acct1 would also greet if a bad
    // tone got through.
    client->QueryUser("acct1")->nTone = 2;
    for (const Refused& row : refused) {
        SCOPED_TRACE(row.line);
        // Two rows expect the same log text, so the log is emptied for each; otherwise the earlier
        // line would satisfy the later row.
        log.lines.clear();
        // The short gap would count as quick repetition if refused phrases reached the guard, so
        // the untouched time and count at the end mean something.
        Advance(300);
        Handle({row.line});
        EXPECT_TRUE(Logged(row.logged));
    }
    EXPECT_TRUE(Notices().empty());
    EXPECT_TRUE(Speech().empty());
    EXPECT_EQ(client->QueryUser("acct1")->nTone, 2);
    EXPECT_EQ(client->m_vPlayer[1].dwLastPhraseTime, 0u) << "a refused phrase leaves the guard alone";
    EXPECT_EQ(client->m_vPlayer[1].nPhraseRepeat, 0);

    // Characters without a voice in the table, 98 among them, and a stored tone
    // beyond the four speak the fixed phrase with the first voice and tone.
    struct Voice {
        const char* record;
        int tone;
        const char* speech;
    };
    // Characters 6 and 18 have the second voice, the other four fall back to the first. The last
    // row shows the two fallbacks are separate: tone 9 becomes 0 while voice 1 stays.
    const Voice voices[] = {
        {"103 163 acct3 0 1 21 98", 1, "0, 1, 39"}, {"103 163 acct3 0 1 21 0", 1, "0, 1, 39"},
        {"103 163 acct3 0 1 21 19", 3, "0, 3, 39"}, {"103 163 acct3 0 1 21 -7", 0, "0, 0, 39"},
        {"103 163 acct3 0 1 21 18", 2, "1, 2, 39"}, {"103 163 acct3 0 1 21 6", 9, "1, 0, 39"},
    };
    for (const Voice& row : voices) {
        SCOPED_TRACE(row.record);
        Handle({row.record});
        client->QueryUser("acct3")->nTone = row.tone;
        service.calls.clear();
        // No Advance separates the rows, yet all six phrases are heard: the repeat guard does not
        // hold back the fixed phrase.
        Handle({"103 203 3 1"});
        EXPECT_EQ(Speech(), std::vector<std::string>{row.speech});
    }
}

TEST_F(Chat, RequestsSendTheirLinesBoundedToOneMessage) {
    // The requests take the voice from the own account's record, so acct1 is chosen for its second
    // voice, which adds 64 to the packed value.
    client->m_szMyAccount = "acct1";
    client->RequestToPlaySpeech(1, 1, 1);
    client->QueryUser("acct1")->nTone = 3;
    // The quick form takes its tone from the user: 64 for the voice, 3 x 16 for the tone, 2 x 4
    // for the emotion and 0 for the phrase make 120.
    client->QuickRequestToPlaySpeech(2, 0);
    client->RequestToPlayEffect(11);
    client->RequestToPlayTemper(5, "");
    client->RequestToPlayTemper(5, nullptr);
    client->Chat(nullptr);
    client->Chat("\r\n");
    Pass();
    // Seven calls give four lines: the two temper calls yield a single one with an empty text, and
    // a chat that is null or only a line break sends nothing.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"103 138 85", "103 138 120", "103 139 11", "103 218 5 "}));

    // A text longer than a line is cut before a whole two-byte character.
    ClearSent();
    std::string big5;
    for (int i = 0; i < 3000; ++i)
        big5 += "\xA4\x40";
    // The leading x makes the head nine bytes, so 2043 whole characters fill the line exactly: 9 +
    // 4086 = 4095. The 6000 bytes of text are well over that.
    client->Chat(("x" + big5).c_str());
    client->RequestToPlayTemper(12, big5.c_str());
    Pass();
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0].size(), 4095u);
    EXPECT_EQ(Sent()[0].substr(0, 9), "103 118 x");
    EXPECT_EQ((Sent()[0].size() - 9) % 2, 0u);
    EXPECT_LE(Sent()[1].size(), 4095u);
    EXPECT_GE(Sent()[1].size(), 4094u);
    // The head "103 218 12 " is 11 bytes. Together with the two bounds above, only 4095 passes, as
    // 11 + 2 x 2042; a length of 4094 would leave 4083 bytes and thus half a character.
    EXPECT_EQ((Sent()[1].size() - 11) % 2, 0u) << "no half character at the end";
}

} // namespace
} // namespace table_test
