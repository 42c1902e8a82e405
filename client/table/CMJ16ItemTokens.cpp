// The item-token lines: the offer and its counts, the tokens the seat panels
// show, the purchase's answer and its end; and the three requests of the offer.
#include <string>

#include "CMJ16.h"
#include "ClientLog.h"
#include "GameProtocol.h"
#include "ItemTokens.h"
#include "MessageReader.h"
#include "TableNotices.h"
#include "plat/Text.h"

namespace {

// The dialog shows three choices; a longer list than this is a broken line.
constexpr int kMaxItems = 64;
// Name, item number and two values.
constexpr int kTokensPerItem = 4;

} // namespace

bool CMJ16::OnItemList(MessageReader& reader) {
    if (reader.Int() != 0)
        return true;
    const int16_t total = reader.Short();
    // A refused count leaves the counts as well as the list.
    const int count = reader.Count(kMaxItems, kTokensPerItem, "item count");
    nTokenTotal = nTokenLeft = total;
    if (count <= 0)
        return true;
    vItem.Alloc_(count);
    for (int i = 0; i < count; ++i) {
        const std::string name = reader.RequireString("token name");
        ITEM& item = vItem[i];
        // The name field is fixed; a longer name is cut at a character's end.
        if (plat::copyCp950(item.szName, sizeof item.szName, name) != name.size())
            ClientLogPrintf("CMJ16::MessageEvent: SC_ITEMLIST item name of %zu bytes cut to %zu", name.size(),
                            std::string(item.szName).size());
        item.nItem = reader.Int();
        item.nValue1 = reader.Short();
        item.nValue2 = reader.Short();
    }
    return true;
}

bool CMJ16::OnTokenCount(MessageReader& reader) {
    const int used = reader.Int();
    // Kept to 16 bits; unsigned, so a used count of any size cannot overflow.
    nTokenLeft = static_cast<int16_t>(
        static_cast<uint16_t>(static_cast<uint32_t>(nTokenTotal) - static_cast<uint32_t>(used)));
    return true;
}

bool CMJ16::OnShowToken(MessageReader& reader) {
    for (int entry = 0; entry < 4; ++entry) {
        const std::string account = reader.String();
        if (account.empty()) {
            ClientLogPrintf("CMJ16::MessageEvent: SC_SHOWTOKEN PopString fail!");
            return false;
        }
        const int token = reader.Int();
        const int count = reader.Int();
        reader.Int(); // passed on by the server, not shown
        const int16_t left = reader.Short();
        if (!QueryUser(account.c_str())) {
            ClientLogPrintf("CMJ16::MessageEvent: SC_SHOWTOKEN QueryUser(%s) fail!", account.c_str());
            return false;
        }
        const int seat = QuerySeat(account.c_str());
        if (seat < 0) {
            ClientLogPrintf("CMJ16::MessageEvent: SC_SHOWTOKEN %s not GAMER", account.c_str());
            return false;
        }
        if (account == GetMyAccount())
            nTokenLeft = left;
        NotifyObject(QueryPlayer(seat)->pPersonalInfoDlg, TN_PANEL_TOKEN, token, count);
        TraceTalk("panel " + std::to_string(seat) + " token " + std::to_string(token) + " " +
                  std::to_string(count));
    }
    return true;
}

bool CMJ16::OnReply(MessageReader& reader) {
    if (reader.Int() != CS_USEITEM)
        return true;
    if (reader.Int() != 0)
        return true;
    const int detail = reader.Int();
    if (m_nPlayerType == 0 && detail == 0)
        ActivateBuyFail();
    return true;
}

bool CMJ16::OnBuyDone(MessageReader&) {
    DeactivateBuyToken();
    DeactivateBuyFail();
    // Ready even when no buy dialog was open: the server waits for it.
    NotifyServerReadyToPlay();
    return true;
}

bool CMJ16::OnLuckyTile(MessageReader& reader) {
    NotifyObject(m_pLuckyTileDlg, TN_LUCKY_TILE_ADD, reader.Int());
    return true;
}

void CMJ16::RequestUseItem(int item) {
    SendLine("%d %d %d", SESSION_DATA, CS_USEITEM, item);
}

void CMJ16::NotifyServerItemSelected() {
    SendLine("%d %d", SESSION_DATA, CS_ITEMSELECTED);
}

void CMJ16::NotifyServerCycleReportReaded() {
    SendLine("%d %d", SESSION_DATA, CS_CYCLEREPORTREADED);
}
