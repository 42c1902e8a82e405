#pragma once
// What the blitters keep per picture: the row index of a run-length stream, built at the
// first blit that needs it and freed with the picture. Only records the engine handed out
// (its allocators and package loads) are indexed, since only their end is seen: a record
// held elsewhere is always drawn from its stream's top. An index changes no pixel: it
// holds the reader's state where each picture row starts, found by the same reader.
#include <cstdint>
#include <vector>

#include "Graphic.h"

// The stream reader's state at one pixel of the picture.
struct RunRowStart {
    uint32_t offset; // bytes from the stream's first run
    uint16_t left;   // pixels left in the current run; 0: the next header comes first
    uint8_t kind;    // class of a byte run, kind of a word run
    uint16_t fill;   // colour of a word fill run
};

// The states at the start of every row and every kColumnStep pixels into it, so a
// rectangle's row is reached by skipping fewer than kColumnStep pixels.
struct RunRowIndex {
    static constexpr int kColumnStep = 64;
    int perRow = 1; // states per row
    std::vector<RunRowStart> rows;
};

using RunRowIndexBuilder = bool (*)(const GraphicRecord* rec, RunRowIndex& out);

void TrackPicture(const GraphicRecord* rec);
// Drops what is kept for the record; it is tracked no more.
void ForgetPicture(const GraphicRecord* rec);
// Drops what is kept, as the record's bytes changed; it stays tracked.
void RefreshPicture(const GraphicRecord* rec);
// The record's index, built by build on first use; null for records not tracked or when
// build fails. Valid until the record is forgotten or refreshed.
const RunRowIndex* RowIndexOf(const GraphicRecord* rec, RunRowIndexBuilder build);
