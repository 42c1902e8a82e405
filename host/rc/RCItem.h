#pragma once
// One parsed item of a resource script: a dialog, a table, a control or a table entry.
#include <cstdint>
#include <string>

#include "ScriptItemIds.h"
#include "ScriptItemStyle.h"
#include "rc/ChildList.h"

// The position of the class name in the class table.
enum RCItemKind : int32_t {
    RCK_DIALOG = 0,
    RCK_MENU = 1,
    RCK_ACCELERATORS = 2,
    RCK_ICON = 3,
    RCK_GRAPHIC = 4,
    RCK_PUSHBUTTON = 5,
    RCK_STATIC = 6,
    RCK_ANIMATION = 7,
    RCK_TEXT = 8,
    RCK_CHECKBOX = 9,
    RCK_LISTBOX = 10,
    RCK_COMBOBOX = 11,
    RCK_SPIN = 12,
    RCK_EDITBOX = 13,
    RCK_STRINGTABLE = 14,
    RCK_SCRIPTTABLE = 15,
    RCK_SCROLLBAR = 16,
    RCK_VIEWER = 17,
    RCK_COUNT = 18,
};

struct RCBorder {
    int32_t nX = 0;
    int32_t nY = 0;
    std::string szFile;
};

// Texts are CP950 bytes. Items are created and freed by RC (FreeItem frees the children).
struct RCItem {
    int32_t nKind = RCK_STATIC;
    int32_t dwStyle = GS_VISIBLE;
    int32_t dwEditStyle = 0;
    int32_t dwButtonStyle = 0;
    int32_t dwListStyle = 0;
    int32_t dwScrollStyle = GSBS_VERT;
    std::string szCaption;
    int32_t nId = ID_STATIC;
    int32_t nX = 0;
    int32_t nY = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nParam5 = 0;
    int32_t nParam6 = 0;
    std::string szFile;
    std::string szFile2;
    std::string szFile3;
    std::string szFile4;
    ChildList vChildren;
    RCBorder border1;
    RCBorder border2;
};
