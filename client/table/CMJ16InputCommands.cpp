// What the chat line asks for: its focus and the chat-line commands. The commands stage
// the table's effects and fake server lines for trying the dialogs out, so only
// debug builds carry them.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "CMJ16.h"
#include "ClientLog.h"
#include "GameProtocol.h"
#include "GuiFocus.h"
#include "TableNotices.h"
#include "USER.h"

// Gives the chat line the keyboard and runs the commands typed into it. StandByChat does nothing
// without the option dialog; otherwise it focuses the dialog first and then notifies it.
// ExecCommand expects the text without its leading slash, takes what precedes the first bracket as
// the name and compares it with case. The debug form returns 1 for a command that ran, with
// exceptions noted at their branches, while the other form just logs the text and returns 0.
void CMJ16::StandByChat() {
    if (!m_pOptionDlg)
        return;
    guiSetFocus(m_pOptionDlg);
    NotifyObject(m_pOptionDlg, TN_OPTION_CHAT);
}

#ifdef TILEHALL_DEBUG_COMMANDS

namespace {

// "(n)" after the command's name; false without a number and its bracket.
bool BracketedNumber(const std::string& text, long* number) {
    // The first bracket counts, and the closing one must follow the digits directly: "(2)" gives
    // 2, while "(2 )", "()" and "2" fail and leave *number untouched. Text after the closing
    // bracket is ignored.
    const size_t open = text.find('(');
    if (open == std::string::npos)
        return false;
    const char* digits = text.c_str() + open + 1;
    char* end = nullptr;
    const long value = std::strtol(digits, &end, 10);
    if (end == digits || *end != ')')
        return false;
    *number = value;
    return true;
}

} // namespace

int CMJ16::ExecCommand(const char* text) {
    if (!text || !*text)
        return 0;
    const std::string line(text);
    // Without a bracket find returns npos and substr takes the whole line, so "DropCurtain" and
    // "DropCurtain(1)" both yield the name "DropCurtain".
    const std::string name = line.substr(0, line.find('('));
    int result = 0;
    if (name == "UpdatePersonalAvatar") {
        long seat = 0;
        if (!BracketedNumber(line, &seat))
            return 0;
        // A seat outside 0 to 3 is not used but handed back as the result:
        // "UpdatePersonalAvatar(7)" returns 7. The clamp matters where long is wider than int.
        if (seat < 0 || seat > 3)
            return static_cast<int>(std::clamp<long>(seat, INT_MIN, INT_MAX));
        UpdatePersonalAvatar(static_cast<int>(seat));
        result = 1;
    }
    if (name == "DropCurtain") {
        DropCurtain();
        result = 1;
    }
    if (name == "RiseCurtain") {
        RiseCurtain();
        result = 1;
    }
    if (name == "LevelUp") {
        NotifyObject(QueryPlayer(0)->pPersonalInfoDlg, TN_PANEL_LEVEL_UP);
        result = 1;
    }
    if (name == "ActivateLicense") {
        // The level and rewards are staged before the call that presents them. The count must
        // match the entries filled, here indexes 0 to 2 for a count of 3.
        m_bLicenseLevelUp = 1;
        nLicenseLevel = 5;
        vQuestReward[0] = {1, 0, 1000};
        vQuestReward[1] = {2, 1, 3};
        vQuestReward[2] = {3, 2, 1};
        nQuestRewardCount = 3;
        ActivateLicense();
        result = 1;
    }
    if (name == "ReleaseColoredRibbon") {
        ReleaseColoredRibbon();
        result = 1;
    }
    if (name == "quest") {
        // Four seats' quest results as the server would send them; the own one
        // rises a rank.
        char message[MESSAGE_LINE_SIZE];
        // The 4 in the header announces the number of seat records the loop appends. A length of 0
        // or less from either formatter ends the loop, and then nothing is delivered.
        int length = FormatMessage(message, sizeof message, "%d %d %d", SESSION_DATA, SC_QUEST_INFO, 4);
        for (int seat = 0; seat < 4 && length > 0; ++seat) {
            const PLAYER* player = QueryPlayer(seat);
            // An empty seat or a blank account gets a placeholder, so the space-separated record
            // keeps its number of fields. Seat 0 carries the values 1 and 900, seat 3 the values 0
            // and 903.
            const char* account = player->bEmpty == 1 || player->strAccount.IsEmpty()
                                      ? "quest_test_seat"
                                      : player->strAccount.c_str();
            length =
                AppendMessage(message, sizeof message, length, " %s %d QuestTest 1 %d 3 1 QuestTest Reward",
                              account, seat == 0 ? 1 : 0, 900 + seat);
        }
        if (length > 0)
            MessageEvent(message, length);
        // Returning here keeps the result at 0 without reaching the log line for unknown names.
        return 0;
    }
    if (result == 0 && name != "UpdatePersonalAvatar")
        ClientLogPrintf("CMJ16::ExecCommand: \"%.64s\" unknow", text);
    return result;
}

#else

int CMJ16::ExecCommand(const char* text) {
    if (!text || !*text)
        return 0;
    ClientLogPrintf(
        "CMJ16::ExecCommand: \"%.64s\" not available, chat-line commands are in debug builds only", text);
    return 0;
}

#endif
