// The player's chat line and temper requests: texts typed or chosen by the
// player, each the last field of its line.
#include "CMJ16.h"
#include "GameProtocol.h"

void CMJ16::Chat(const char* text) {
    if (!text || !*text)
        return;
    SendLine("%d %d %s", SESSION_DATA, CS_CHAT, LineText(text).c_str());
}

void CMJ16::RequestToPlayTemper(int id, const char* text) {
    if (!text)
        return;
    SendLine("%d %d %d %s", SESSION_DATA, CS_PLAYTEMPER, id, LineText(text).c_str());
}

std::string CMJ16::LineText(const char* text) {
    // A line break would end the line early and start one the player wrote.
    std::string clean;
    for (const char* p = text ? text : ""; *p; ++p)
        if (*p != '\r' && *p != '\n')
            clean.push_back(*p);
    return clean;
}
