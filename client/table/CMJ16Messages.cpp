// Received lines: the class and code dispatch, the rejoin filter and the redraw
// request, notices to the table's dialogs and history lines.
#include <cstring>
#include <string>

#include "CGObject.h"
#include "CMJ16.h"
#include "ClientLog.h"
#include "GameProtocol.h"
#include "GuiSendPost.h"
#include "IServiceClient.h"
#include "MessageReader.h"
#include "RCFormats.h"

namespace {

using Handler = bool (CMJ16::*)(MessageReader&);

// Bit flags, joined with | in the code table and tested one by one in MessageEvent.
enum CodeFlags : unsigned {
    FILTERED = 1, // dropped while a watcher's table state is not complete
    REDRAW = 2,   // asks for a frame at once when handled to the end
};

// One row of the dispatch table. The name serves the reader and also marks the entry as in use: a
// null name means the code has no handler.
struct ServerCodeEntry {
    const char* name;
    Handler handler;
    unsigned flags;
};

// Indexed by code - SC_FIRST; a code without a name is ignored.
const ServerCodeEntry* CodeEntry(int code) {
    // The array sits in a struct because a function can't return a bare array by value, and the
    // initialising lambda below has to.
    struct Table {
        ServerCodeEntry entries[SC_LAST - SC_FIRST + 1];
    };
    // Built once, on the first call, and constant from then on, so the entry pointers handed out
    // stay valid for the rest of the run.
    static const Table kTable = [] {
        struct Row {
            int code;
            ServerCodeEntry entry;
        };
        // Rows may stand in any order, since each carries its own code. If a code appeared twice,
        // the later row would replace the earlier one.
        static const Row rows[] = {
            {SC_SERVERINFO, {"SC_SERVERINFO", &CMJ16::OnServerInfo, 0}},
            {SC_ACCEPT, {"SC_ACCEPT", &CMJ16::OnAccept, 0}},
            {SC_REJECT, {"SC_REJECT", &CMJ16::OnReject, 0}},
            {SC_STARTGAME, {"SC_STARTGAME", &CMJ16::OnStartGame, 0}},
            {SC_NEWHAND, {"SC_NEWHAND", &CMJ16::OnNewHand, 0}},
            {SC_RESETTABLE, {"SC_RESETTABLE", &CMJ16::OnResetTable, 0}},
            {SC_ALERT, {"SC_ALERT", &CMJ16::OnAlert, 0}},
            {SC_PLAYERLIST, {"SC_PLAYERLIST", &CMJ16::OnPlayerList, 0}},
            {SC_PLAYERJOIN, {"SC_PLAYERJOIN", &CMJ16::OnPlayerJoin, 0}},
            {SC_PLAYERLEAVE, {"SC_PLAYERLEAVE", &CMJ16::OnPlayerLeave, 0}},
            {SC_PLAYERTYPE, {"SC_PLAYERTYPE", &CMJ16::OnPlayerType, 0}},
            {SC_CHIEF, {"SC_CHIEF", &CMJ16::OnChief, 0}},
            {SC_USERRECORD, {"SC_USERRECORD", &CMJ16::OnUserRecord, 0}},
            {SC_USERMEDAL, {"SC_USERMEDAL", &CMJ16::OnUserMedal, 0}},
            {SC_LIMITOUT, {"SC_LIMITOUT", &CMJ16::OnLimitOut, 0}},
            {SC_KICKOUT, {"SC_KICKOUT", &CMJ16::OnKickOut, 0}},
            {SC_CHAT, {"SC_CHAT", &CMJ16::OnChat, 0}},
            {SC_SCORETEMPLATE, {"SC_SCORETEMPLATE", &CMJ16::OnScoreTemplate, 0}},
            {SC_LISTROUND, {"SC_LISTROUND", &CMJ16::OnListRound, 0}},
            {SC_DICE, {"SC_DICE", &CMJ16::OnDice, 0}},
            {SC_ASSIGNSEAT, {"SC_ASSIGNSEAT", &CMJ16::OnAssignSeat, 0}},
            {SC_LISTSEAT, {"SC_LISTSEAT", &CMJ16::OnListSeat, 0}},
            {SC_BREAKWALL, {"SC_BREAKWALL", &CMJ16::OnBreakWall, 0}},
            {SC_BUHUAEND, {"SC_BUHUAEND", &CMJ16::OnBuHuaEnd, FILTERED}},
            {SC_DEALTILE, {"SC_DEALTILE", &CMJ16::OnDealTile, 0}},
            {SC_TURN, {"SC_TURN", &CMJ16::OnTurn, FILTERED}},
            {SC_DRAWTILE, {"SC_DRAWTILE", &CMJ16::OnDrawTile, FILTERED | REDRAW}},
            {SC_DROPTILE, {"SC_DROPTILE", &CMJ16::OnDropTile, FILTERED | REDRAW}},
            {SC_ADDTILE, {"SC_ADDTILE", &CMJ16::OnAddTile, FILTERED}},
            {SC_BUHUA, {"SC_BUHUA", &CMJ16::OnBuHua, FILTERED}},
            {SC_CHIPAI, {"SC_CHIPAI", &CMJ16::OnChiPai, FILTERED | REDRAW}},
            {SC_PENGPAI, {"SC_PENGPAI", &CMJ16::OnPengPai, FILTERED | REDRAW}},
            {SC_MINGGANG, {"SC_MINGGANG", &CMJ16::OnMingGang, FILTERED | REDRAW}},
            {SC_ANGANG, {"SC_ANGANG", &CMJ16::OnAnGang, FILTERED | REDRAW}},
            {SC_BUGANG, {"SC_BUGANG", &CMJ16::OnBuGang, FILTERED | REDRAW}},
            {SC_TINGPAI, {"SC_TINGPAI", &CMJ16::OnTingPai, FILTERED}},
            {SC_SHOWHAND, {"SC_SHOWHAND", &CMJ16::OnShowHand, 0}},
            {SC_LISTSUIT, {"SC_LISTSUIT", &CMJ16::OnListSuit, 0}},
            {SC_LISTFLOWER, {"SC_LISTFLOWER", &CMJ16::OnListFlower, 0}},
            {SC_LISTSTOCKPILE, {"SC_LISTSTOCKPILE", &CMJ16::OnListStockpile, 0}},
            {SC_HUPAI, {"SC_HUPAI", &CMJ16::OnHuPai, FILTERED}},
            {SC_LIUJU, {"SC_LIUJU", &CMJ16::OnLiuJu, 0}},
            {SC_BONUS, {"SC_BONUS", &CMJ16::OnBonus, 0}},
            {SC_MONEY, {"SC_MONEY", &CMJ16::OnMoney, REDRAW}},
            {SC_RESULT, {"SC_RESULT", &CMJ16::OnResult, 0}},
            {SC_NEXTGAME, {"SC_NEXTGAME", &CMJ16::OnNextGame, 0}},
            {SC_AUTO, {"SC_AUTO", &CMJ16::OnAuto, 0}},
            {SC_PAUSE, {"SC_PAUSE", &CMJ16::OnPause, 0}},
            {SC_PHRASE, {"SC_PHRASE", &CMJ16::OnPhrase, 0}},
            {SC_EVENT, {"SC_EVENT", &CMJ16::OnEvent, 0}},
            {SC_TONE, {"SC_TONE", &CMJ16::OnTone, 0}},
            {SC_EXIT, {"SC_EXIT", &CMJ16::OnExit, 0}},
            {SC_RISESTAKE, {"SC_RISESTAKE", &CMJ16::OnRiseStake, 0}},
            {SC_SHOWTOKEN, {"SC_SHOWTOKEN", &CMJ16::OnShowToken, 0}},
            {SC_ITEMLIST, {"SC_ITEMLIST", &CMJ16::OnItemList, 0}},
            {SC_REPLY, {"SC_REPLY", &CMJ16::OnReply, 0}},
            {SC_BUYDONE, {"SC_BUYDONE", &CMJ16::OnBuyDone, 0}},
            {SC_TOKENCOUNT, {"SC_TOKENCOUNT", &CMJ16::OnTokenCount, 0}},
            {SC_SEATWIND, {"SC_SEATWIND", &CMJ16::OnSeatWind, 0}},
            {SC_TEMPER, {"SC_TEMPER", &CMJ16::OnTemper, 0}},
            {SC_SHUFFLE_END, {"SC_SHUFFLE_END", &CMJ16::OnShuffleEnd, 0}},
            {SC_GIVE_TILE, {"SC_GIVE_TILE", &CMJ16::OnGiveTile, 0}},
            {SC_RETRACT_TILE, {"SC_RETRACT_TILE", &CMJ16::OnRetractTile, 0}},
            {SC_REMOVE_TILE, {"SC_REMOVE_TILE", &CMJ16::OnRemoveTile, 0}},
            {SC_RECEIVE_TILE, {"SC_RECEIVE_TILE", &CMJ16::OnReceiveTile, 0}},
            {SC_SHUFFLE_BEGIN, {"SC_SHUFFLE_BEGIN", &CMJ16::OnShuffleBegin, 0}},
            {SC_MAHJONGOPTION, {"SC_MAHJONGOPTION", &CMJ16::OnMahJongOption, 0}},
            {SC_LISTHAND, {"SC_LISTHAND", &CMJ16::OnListHand, 0}},
            {SC_NOTICE, {"SC_NOTICE", &CMJ16::OnNotice, 0}},
            {SC_LUCKYTILE, {"SC_LUCKYTILE", &CMJ16::OnLuckyTile, 0}},
            {SC_READYCHECK, {"SC_READYCHECK", &CMJ16::OnReadyCheck, 0}},
            {SC_QUEST_INFO, {"SC_QUEST_INFO", &CMJ16::OnQuestInfo, 0}},
        };
        // Value-initialised, so codes that get no row keep a null name, a null handler and no
        // flags.
        Table table{};
        // The index is not checked here: a new row's code must lie between SC_FIRST and SC_LAST,
        // and those limits have to be widened first if it doesn't.
        for (const Row& row : rows)
            table.entries[row.code - SC_FIRST] = row.entry;
        return table;
    }();
    // The code comes straight from a received line, so the range is tested before it is used as an
    // index.
    if (code < SC_FIRST || code > SC_LAST)
        return nullptr;
    const ServerCodeEntry* entry = &kTable.entries[code - SC_FIRST];
    return entry->name ? entry : nullptr;
}

} // namespace

// Handles one received line. The first number is the message class; for SESSION_DATA a second
// number is the server code, which selects a handler from the table. The handler then reads the
// remaining fields from the same reader. Exceptions raised while reading or handling are logged
// here and do not reach the caller.
void CMJ16::MessageEvent(const char* data, int length) {
    // Lines come from the server through the frame cycle. The chat commands that
    // forge a server line locally and hand it in here exist only in debug builds.
    if (!data || length <= 0)
        return;
    if (!m_pIService) {
        ClientLogPrintf("CMJ16::MessageEvent: m_pIService is NULL!");
        return;
    }
    // A private copy with one NUL beyond the line, so a text field always ends
    // inside it even when the line's own terminator is missing.
    int size = length < MESSAGE_LINE_SIZE ? length : MESSAGE_LINE_SIZE;
    // Declared outside the try block so that the handlers below can still print it. A line longer
    // than MESSAGE_LINE_SIZE is cut to that size.
    std::string line(data, static_cast<size_t>(size));
    line.push_back('\0');
    try {
        // The reader gets the size without the added NUL, so that byte is a terminator and not
        // part of the data.
        MessageReader reader(m_pIService, line.data(), size);
        switch (reader.Int()) {
        case JOIN_SUCCESS:
            reader.SetName("JOIN_SUCCESS");
            OnJoinSuccess(reader);
            break;
        case SYSTEM_NOTICE_1:
            // Shown in red as a bracketed prefix from text 77 followed by text 273; the next case
            // differs only in using text 274.
            AddBracketedHistory(RCText(77), RCText(273), 255, 0, 0);
            break;
        case SYSTEM_NOTICE_2:
            AddBracketedHistory(RCText(77), RCText(274), 255, 0, 0);
            break;
        case SESSION_DATA: {
            int code = reader.Int();
            // A code out of range or without a table row gives null here, and the line is dropped
            // without a log entry.
            const ServerCodeEntry* entry = CodeEntry(code);
            if (!entry)
                break;
            reader.SetName(entry->name);
            // These two steps run even for a line the rejoin filter drops.
            if (code == SC_BUHUAEND)
                m_bOpeningFlowerPhase = 0;
            else if (code == SC_TURN)
                StopGameSettingInfoCountDown();
            // Three conditions must hold together: the code is FILTERED, the player type is 1 and
            // the state is not yet synchronized. SC_DRAWTILE is then skipped, while SC_CHAT, with
            // no flags, still gets through, as do SC_LISTSUIT and SC_LISTSTOCKPILE.
            if ((entry->flags & FILTERED) && m_nPlayerType == 1 && IsGameStateSynchronized() == 0)
                break;
            // The handler must stand first in this condition. With the flag test in front, the
            // short circuit would skip the handler of each code without REDRAW. A handler that
            // returns false asks for no frame.
            if ((this->*entry->handler)(reader) && (entry->flags & REDRAW))
                m_bRedrawRequest = 1;
            break;
        }
        default:
            // Requests of our own (104, 105, 123, 200) and unknown classes.
            break;
        }
    } catch (const MessageFormatError& error) {
        // Passed as an argument and not as the format, since the text may itself contain percent
        // signs.
        ClientLogPrintf("%s", error.Text());
    } catch (const std::exception&) {
        // A received line never ends the table: the handler's error stays in the log.
        ClientLogPrintf("CMJ16::MessageEvent(%s, %d) catch exception!", line.c_str(), length);
    } catch (...) {
        // Catches thrown types that don't derive from std::exception.
        ClientLogPrintf("CMJ16::MessageEvent(%s, %d) catch unknow exception!", line.c_str(), length);
    }
}

// Sends a GUIM_NOTIFY message with a code and two values to a dialog or control. A null target is
// ignored, so callers can pass a dialog that may not be open.
void CMJ16::NotifyObject(CGObject* target, int code, intptr_t value0, intptr_t value1) {
    if (!target)
        return;
    // The record lives in this stack frame, so the receiver may read it during the call but must
    // copy what it wants to keep.
    GUINOTIFY notify;
    notify.pSender = this;
    notify.nSenderId = GetID();
    notify.nCode = code;
    notify.nValue[0] = value0;
    notify.nValue[1] = value1;
    guiSendMessage(target, GUIM_NOTIFY, static_cast<GUIWPARAM>(GetID()), guiPtrL(&notify));
}

// Loads a resource text by id. Without a service, or when LoadRCString returns 0 or less, the
// result is an empty string, so callers can join it to other text without a test.
std::string CMJ16::RCText(int id) {
    char text[MESSAGE_LINE_SIZE];
    text[0] = '\0';
    if (!m_pIService || m_pIService->LoadRCString(id, text, sizeof text) <= 0)
        return {};
    // Guarantees an end within the buffer, even for a text that fills it completely.
    text[sizeof text - 1] = '\0';
    return text;
}

// Fills the resource text id with args. Unlike RCText it does no checks of its own and counts on
// FormatRCString to leave a terminated string in the buffer, with or without a service.
std::string CMJ16::RCFormat(int id, const std::vector<FormatArg>& args) {
    char text[MESSAGE_LINE_SIZE];
    FormatRCString(m_pIService, id, text, sizeof text, args);
    return text;
}

// Converts the colour through the service, because the list takes a colour value in the service's
// own form; without a service the colour is 0. The text then goes to the option bar's history
// list.
void CMJ16::AddHistory(const std::string& text, int red, int green, int blue) {
    int colour = m_pIService ? m_pIService->MakeColor(red, green, blue) : 0;
    AddMessageHistroy(text.c_str(), colour);
}

// Joins the parts without a space: prefix "Info" and body "ready" give "[Info]:ready".
void CMJ16::AddBracketedHistory(const std::string& prefix, const std::string& body, int red, int green,
                                int blue) {
    AddHistory("[" + prefix + "]:" + body, red, green, blue);
}
