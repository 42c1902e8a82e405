#pragma once
// Checks the table scene's data set in a working folder through the host's own
// readers (the resource-script parser and the BMP reader): every place folder,
// layout script and picture the table loads, with the letter case it asks for, the
// item counts, types, kind order and ids, equal-size alpha pictures, 8-bit pictures
// and places inside the 800 x 600 screen, none under the option bar and none of
// one layout group (a seat's hand, its flowers, the wall, the discard area, the
// setting icons, a seat's panel, the table-information panel) over another, and the
// information panel's dialog off the own hand, the player's own dialogs (system
// setting, effects, speech, tempers, wait-join) off the option bar and the seat
// panels; the seat panels' scripts hold the items, kinds and frame counts their code
// reads; the string table holds every text the client reads (TextIds.h), each
// drawn by the client's font without a missing glyph; the seat panels' and the
// money result's lines fit their controls at the widest the game writes them; and
// the message history is whole lines high.
#include <filesystem>
#include <string>
#include <vector>

struct TableDataProblem {
    std::string szFile; // relative to the working folder
    std::string szText;
};

// The problems of the data set below tableFolder (run/table); empty when whole.
std::vector<TableDataProblem> CheckTableData(const std::filesystem::path& tableFolder);

// "file: text".
std::string FormatTableProblem(const TableDataProblem& problem);
