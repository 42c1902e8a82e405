#pragma once
// The pictures the dialog scripts name, drawn from the items that name them: the
// script parser reads each script as the table does, each item gives its picture's
// size, rows and caption, and a look (registered by picture name, or the default of
// the item's shape) says what a row looks like. A script change moves its pictures.
#include <filesystem>
#include <string>
#include <vector>

#include "DialogCanvas.h"

class RC;

namespace dlgart {

// What a picture holds, from the kind and style of the items naming it.
enum class Shape {
    Graphic,  // GRAPHIC: one picture of the item's size
    Button,   // PUSHBUTTON: a row of the item's size for each state (its sixth number)
    Toggle,   // push-like CHECKBOX: four rows of the item's size
    CheckBox, // CHECKBOX: a square box of the item's height, two rows (three for three states)
    Field,    // EDITBOX
    List,     // LISTBOX
    Frames,   // ANIMATION: one frame of the item's size for each frame it counts
    SpinUp,   // SPIN, first file: four rows of the item's width and upper half
    SpinDown, // SPIN, second file: the same for the lower half
};

// One row (or frame) of a picture, at y from its top.
struct Cell {
    int y, w, h, row;
    const std::string& caption; // UTF-8, the first naming item's
    int rows = 1;               // of the whole picture
};
using Look = void (*)(Canvas&, const Cell&);

// A picture the scripts name and what its items ask of it.
struct ScriptPicture {
    std::string name; // the file name without ".bmp", as the first item writes it
    Shape shape = Shape::Graphic;
    int w = 0, h = 0; // one row
    int rows = 1;
    std::string caption;      // UTF-8
    std::string origin;       // the first naming item, for messages: "Data/Regular/x.txt: PUSHBUTTON 2411"
    std::string captionClash; // a naming item with another caption; empty when they agree
};

// Adds the pictures the dialogs of a read script name; a picture several items name
// is drawn once, as large as the largest of them, and items whose rows cannot share
// a picture (a different row height, or check boxes of a different state count)
// throw naming both. file labels the messages.
void collectPictures(const RC& script, const std::string& file, std::vector<ScriptPicture>& into);
// Every script below a scripts folder read by the host's parser; throws with file
// and line on a line the parser rejects.
std::vector<ScriptPicture> scriptPictures(const std::filesystem::path& root);
// The picture in its look; throws when no look fits it, or when it draws a caption
// the items naming the picture do not agree on.
Canvas drawPicture(const ScriptPicture& picture);

// A look for the pictures of a shape; picture null: the shape's default. A look that
// draws the caption into the picture refuses items of different captions sharing it.
struct LookEntry {
    Shape shape;
    const char* picture;
    Look look;
    bool drawsCaption;
};
struct LookRegistrar {
    LookRegistrar(const LookEntry* entries, size_t count);
};
// Picture names a registered look draws that no script names: a look left behind.
std::vector<std::string> unusedLooks(const std::vector<ScriptPicture>& pictures);

} // namespace dlgart

#define DIALOG_LOOKS(name, table)                                                                            \
    static ::dlgart::LookRegistrar dialog_looks_##name(table, sizeof(table) / sizeof(table[0]))
