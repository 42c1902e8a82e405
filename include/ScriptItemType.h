#pragma once
// The item type the service answers for a resource-script item.

enum ScriptItemType : int {
    SIT_NONE = 0, // null or unknown item, SCRIPTTABLE and SCROLLBAR
    SIT_DIALOG = 1,
    SIT_MENU = 2,
    SIT_ACCELERATORS = 3,
    SIT_ICON = 4,
    SIT_GRAPHIC = 5,
    SIT_PUSHBUTTON = 6,
    SIT_STATIC = 7,
    SIT_ANIMATION = 8,
    SIT_TEXT = 9,
    SIT_CHECKBOX = 10,
    SIT_EDITBOX = 11,
    SIT_SPIN = 12,
    SIT_LISTBOX = 13,
    SIT_COMBOBOX = 14,
    SIT_STRINGTABLE = 15,
    SIT_VIEWER = 16
};
