/*
 * Maps object kinds to constructor functions in two tables, one for GUI kinds and one for the
 * rest. Registration and lookup apply the same range tests, so a kind can only live in the table
 * it belongs to, and a refused or unregistered kind is found as null.
 */
#include "ObjectKindRegistry.h"

#include <utility>

#include "ObjectKinds.h"

namespace {

// Both arrays span all 32 kinds and are indexed by the kind itself; slots of the other family stay
// null.
struct KindTable {
    GuiObjectCtor gui[OBJ_KIND_COUNT] = {};
    PlainObjectCtor plain[OBJ_KIND_COUNT] = {};
};

KindTable& Table() {
    // Built on first use, because widgets register during static initialization, in no fixed order
    // between source files.
    static KindTable table;
    return table;
}

bool InRange(int kind) {
    return kind >= 0 && kind < OBJ_KIND_COUNT;
}

} // namespace

bool RegisterGuiKind(int kind, GuiObjectCtor ctor) {
    if (!IsGuiKind(kind))
        return false;
    Table().gui[kind] = ctor;
    return true;
}

bool RegisterPlainKind(int kind, PlainObjectCtor ctor) {
    if (!InRange(kind) || IsGuiKind(kind))
        return false;
    Table().plain[kind] = ctor;
    return true;
}

GuiObjectCtor ReplaceGuiKind(int kind, GuiObjectCtor ctor) {
    if (!IsGuiKind(kind))
        return nullptr;
    // A null ctor empties the slot, and null comes back if nothing was registered.
    return std::exchange(Table().gui[kind], ctor);
}

GuiObjectCtor FindGuiKind(int kind) {
    return IsGuiKind(kind) ? Table().gui[kind] : nullptr;
}
PlainObjectCtor FindPlainKind(int kind) {
    return InRange(kind) && !IsGuiKind(kind) ? Table().plain[kind] : nullptr;
}

const char* ObjectKindName(int kind) {
    // Indexed by ObjectKind, so the order must follow that enum: entry 22 is "JOB_DELAY".
    static const char* const names[OBJ_KIND_COUNT] = {"IMAGE",       "ANIMATION",        "DIALOG",
                                                      "PUSHBUTTON",  "STATIC",           "TEXT",
                                                      "MENU",        "CHECKBOX",         "EDITBOX",
                                                      "SPIN",        "TEXTVIEW",         "LISTBOX",
                                                      "SCROLLBAR",   "TILEBUTTON",       "POPUPBUTTON",
                                                      "TOOLTIP",     "VIEWER",           "MEDALANIMATION",
                                                      "TASK",        "PACKAGE",          "USER",
                                                      "JOBHEADER",   "JOB_DELAY",        "JOB_READFILE",
                                                      "JOB_ANICTRL", "JOB_SHOWGUI",      "JOB_SENDMESSAGE",
                                                      "JOB_LOADING", "JOB_ALIVEMESSAGE", "JOB_FADE",
                                                      "JOB_MOVEGUI", "JOB_BGM"};
    return InRange(kind) ? names[kind] : "Unknow";
}
