#pragma once
// Every numbered text the table client and its dialogs read from the string table
// (LoadRCString), in runs of ids with what reads them. The host answers an id the
// shipped table lacks with one of its own few texts, or with nothing, and either
// shows the player a wrong or an empty line; so the data checker looks each of
// these up in the runtime tree's table and draws it, and the client's test beds
// fail a test that reads an id not listed here.

struct ClientTextRun {
    int nFirst;
    int nLast;
    const char* szWhat;
};

inline constexpr ClientTextRun kClientTextRuns[] = {
    {0, 0, "the game setting's pair (base, per tai)"},
    {1, 2, "the zone and hall words the room name splits at"},
    {3, 3, "the rank of a user the server has no record of"},
    {16, 20, "zone names: the room backgrounds and the zone with music"},
    {21, 21, "the name of a table left unnamed"},
    {22, 22, "the seat panels' money line"},
    {23, 45, "the table-information list, its kinds, templates and rules"},
    {46, 46, "the money result's winds"},
    {47, 48, "a win on a discard, a self-drawn win"},
    {49, 49, "the result dialogs' countdown"},
    {50, 53, "the seat winds"},
    {54, 58, "the drawn hands by reason"},
    {59, 73, "a candidate's record and the cycle result"},
    {74, 75, "the streaks"},
    {76, 77, "a player leaving; the system prefix"},
    {78, 205, "the canned phrases' bubble texts"},
    {206, 217, "the speech dialog's emotions and tones"},
    {218, 218, "the table-information list's zone"},
    {219, 222, "take-over and pause announcements: on, off, and their ends"},
    {223, 234, "the fixed phrases and greetings"},
    {235, 241, "joining, the observer mark, the item offer, the notice prefix"},
    {248, 253, "the server's version refusal, limits, leaving, muting"},
    {268, 269, "the rules' addition; another score template"},
    {270, 272, "zone names"},
    {273, 275, "the server's maintenance, pause and dissolving"},
    {276, 277, "a zone name; a seat without a user"},
    {309, 314, "zone names and the own wind's line"},
    {315, 318, "the score templates' descriptions"},
    {319, 345, "the rank titles"},
    {346, 346, "the cycle result's play-on choice"},
    {347, 348, "a damaged dialog script: the box's caption and text"},
    {349, 349, "a ready hand withdrawn: the discard leaves no wait"},
};

inline bool IsClientTextId(int id) {
    for (const ClientTextRun& run : kClientTextRuns)
        if (id >= run.nFirst && id <= run.nLast)
            return true;
    return false;
}
