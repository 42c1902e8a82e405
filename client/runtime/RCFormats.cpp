#include "RCFormats.h"

#include <string>

#include "ClientLog.h"
#include "IServiceClient.h"
#include "plat/Text.h"

namespace {

const std::vector<RCFormatUse>& ClientUses() {
    // One line a text: {id, argument letters}.
    static const std::vector<RCFormatUse> uses = {
        {0, "dd"},   // the game setting: the base and the per-tai amount
        {46, "sss"}, // the money result: the prevailing wind, the banker's, the drawing start's
        {47, "ss"},  // SC_HUPAI: the winner's nickname, the giver's
        {22, "ss"},  // the seat panel's money line: two amounts
        {48, "s"},   // SC_HUPAI: the self-drawn winner's nickname
        {49, "d"},   // the result dialogs' countdown: seconds left
        {67, "d"},   // the cycle result: a player's value
        // A candidate's record: the games (keys 3, 4, the rest, 6), the streak and its
        // variants, the win rate, the playing time's days, hours and minutes.
        {61, "dddd"},
        {62, "d"},
        {63, "d"},
        {64, "d"},
        {65, "d"},
        {66, "d"},
        {68, "d"},
        {69, "d"},
        {70, "d"},
        {74, "d"},   // SC_RESULT: the winning streak
        {75, "d"},   // SC_RESULT: the losing streak
        {76, "s"},   // SC_PLAYERLEAVE: the nickname
        {237, "ss"}, // SC_USERRECORD: the nickname, "" or the observer mark
        {239, "d"},  // the deal's item offer: the table's token count
        {240, "d"},  // the deal's item offer: the money it takes
        {250, "ss"}, // SC_LIMITOUT: the nickname, the server's text
        {252, "sd"}, // SC_PHRASE: the muted sender's nickname, the seconds
        {277, "d"},  // the money result: the wind 1..4 of a seat without a user
        {348, "s"},  // a dialog script the table cannot do without: its file's name
        {311, "s"},  // SC_SEATWIND: the own wind's name
        // The table-information panel's list lines.
        {218, "s"}, // the zone
        {23, "s"},  // the table kind's text
        {24, "s"},  // the table's name
        {25, "dd"}, // the pair chosen together
        {26, "d"},  // the choice 1..4
        {27, "s"},  // the score template's name
        {28, "d"},  // the thinking time in seconds
        {29, "s"},  // the yes/no setting's text
        {30, "ss"}, // the ready-hand gates' text, the three-state choice's
    };
    return uses;
}

const std::vector<RCFormatUse>*& Override() {
    static const std::vector<RCFormatUse>* uses = nullptr;
    return uses;
}

} // namespace

const std::vector<RCFormatUse>& RCFormatUses() {
    return Override() ? *Override() : ClientUses();
}

void SetRCFormatUses(const std::vector<RCFormatUse>* uses) {
    Override() = uses;
}

const char* RCFormatArgs(int id) {
    for (const RCFormatUse& use : RCFormatUses())
        if (use.id == id)
            return use.args;
    return nullptr;
}

int FormatRCString(IServiceClient* service, int id, char* buffer, int size,
                   const std::vector<FormatArg>& args) {
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    char text[4096] = "";
    if (!service || service->LoadRCString(id, text, sizeof text) <= 0)
        return 0;
    std::string letters;
    for (const FormatArg& arg : args)
        letters += FormatArgLetter(arg.Kind());
    const char* listed = RCFormatArgs(id);
    const std::string what = "RC text " + std::to_string(id);
    if (!listed || letters != listed) {
        ClientLogPrintf("FormatRCString: %s is not listed as a format of (%s)!", what.c_str(),
                        letters.c_str());
        return static_cast<int>(plat::copyCp950(buffer, static_cast<size_t>(size), text));
    }
    return FormatChecked(buffer, size, what.c_str(), text, args);
}
