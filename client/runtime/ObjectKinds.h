/*
 * Numbers the object kinds and, separately, the job types. Kinds serve as array indexes and are
 * sorted into families by range, so their order and lack of gaps matter.
 */
#pragma once
// Kinds of the objects the factory makes, and the job types the task runner executes.

enum ObjectKind : int {
    OBJ_IMAGE = 0,
    OBJ_ANIMATION = 1,
    OBJ_DIALOG = 2,
    OBJ_PUSHBUTTON = 3,
    OBJ_STATIC = 4,
    OBJ_TEXT = 5,
    OBJ_MENU = 6,
    OBJ_CHECKBOX = 7,
    OBJ_EDITBOX = 8,
    OBJ_SPIN = 9,
    OBJ_TEXTVIEW = 10,
    OBJ_LISTBOX = 11,
    OBJ_SCROLLBAR = 12,
    OBJ_TILEBUTTON = 13,
    OBJ_POPUPBUTTON = 14,
    OBJ_TOOLTIP = 15,
    OBJ_VIEWER = 16,
    OBJ_MEDALANIMATION = 17,
    OBJ_TASK = 18,
    OBJ_PACKAGE = 19,
    OBJ_USER = 20,
    OBJ_JOBHEADER = 21,
    OBJ_JOB_DELAY = 22,
    OBJ_JOB_READFILE = 23,
    OBJ_JOB_ANICTRL = 24,
    OBJ_JOB_SHOWGUI = 25,
    OBJ_JOB_SENDMESSAGE = 26,
    OBJ_JOB_LOADING = 27,
    OBJ_JOB_ALIVEMESSAGE = 28,
    OBJ_JOB_FADE = 29,
    OBJ_JOB_MOVEGUI = 30,
    OBJ_JOB_BGM = 31,
    // One past the last kind; it sizes the registry's arrays and must stay last.
    OBJ_KIND_COUNT = 32
};

// Covers 0 to 17, so a new GUI kind has to be placed inside this range.
inline constexpr bool IsGuiKind(int kind) {
    return kind >= OBJ_IMAGE && kind <= OBJ_MEDALANIMATION;
}
// Covers 21 to 31, header included; 18 to 20 are neither GUI nor job kinds.
inline constexpr bool IsJobKind(int kind) {
    return kind >= OBJ_JOBHEADER && kind <= OBJ_JOB_BGM;
}

// Not interchangeable with ObjectKind: a fade is type 10 here but kind 29 above.
enum JobType : int {
    JOBTYPE_DELAY = 1,
    JOBTYPE_QUITGAME = 2,
    JOBTYPE_READFILE = 3,
    JOBTYPE_ANICTRL = 4,
    JOBTYPE_LOADINITIALDATA = 5,
    JOBTYPE_SHOWGUI = 6,
    JOBTYPE_SENDMESSAGE = 7,
    JOBTYPE_LOADING = 8,
    JOBTYPE_ALIVEMESSAGE = 9,
    JOBTYPE_FADE = 10,
    JOBTYPE_MOVEGUI = 11,
    JOBTYPE_BGM = 12,
    JOBTYPE_POLLINGPERSONALINFOEXPENDED = 13,
    JOBTYPE_NEXTSCANEANIMATIONSTEP = 14
};
