// The record a dialog keeps while it is open: made once, the same on every use,
// gone once the dialog has ended (even when its handler throws there).
#include <gtest/gtest.h>

#include <string>

#include "CGDialog.h"
#include "DialogKit.h"
#include "SysError.h"

namespace {

// Starts at 0, so a freshly made record can be told from one that kept the 7, 3 or 5 a test wrote.
struct Counted {
    int value = 0;
};
struct Other {
    std::string text;
};

// Starts at -1, so a handler that never ran differs from one that found a fresh record (0) or the
// kept one (7).
int g_seenAtEnd = -1;

GUIRESULT ReadsItsRecordAtEnd(CGObject* dialog, unsigned message, GUIWPARAM, GUILPARAM) {
    if (message == GUIM_ENDDIALOG)
        g_seenAtEnd = DialogState<Counted>(dialog).value;
    return 0;
}

GUIRESULT ThrowsAtEnd(CGObject*, unsigned message, GUIWPARAM, GUILPARAM) {
    if (message == GUIM_ENDDIALOG)
        throw SysError("end failed");
    return 0;
}

TEST(DialogState, OneRecordWhileOpenGoneAtTheEnd) {
    CGDialog dialog;
    EXPECT_EQ(FindDialogState<Counted>(&dialog), nullptr) << "reading makes none";
    DialogState<Counted>(&dialog).value = 7;
    EXPECT_EQ(DialogState<Counted>(&dialog).value, 7);
    ASSERT_NE(FindDialogState<Counted>(&dialog), nullptr);

    // DialogFrame passes the message to the handler and drops the record only after an end
    // message, once the handler is done.
    DialogFrame("ReadsItsRecordAtEnd", &ReadsItsRecordAtEnd, &dialog, GUIM_COMMAND, 0, 0);
    EXPECT_EQ(FindDialogState<Counted>(&dialog)->value, 7) << "other messages keep it";
    DialogFrame("ReadsItsRecordAtEnd", &ReadsItsRecordAtEnd, &dialog, GUIM_ENDDIALOG, 0, 0);
    EXPECT_EQ(g_seenAtEnd, 7) << "the handler still reads it at the end";
    EXPECT_EQ(FindDialogState<Counted>(&dialog), nullptr);
    EXPECT_EQ(DialogState<Counted>(&dialog).value, 0) << "the next opening starts anew";
}

TEST(DialogState, AHandlerThrowingAtTheEndStillDropsIt) {
    CGDialog dialog;
    DialogState<Counted>(&dialog).value = 3;
    // Both halves matter: the error still reaches the caller, and the record goes although the
    // handler never returned normally.
    EXPECT_THROW(DialogFrame("ThrowsAtEnd", &ThrowsAtEnd, &dialog, GUIM_ENDDIALOG, 0, 0), SysError);
    EXPECT_EQ(FindDialogState<Counted>(&dialog), nullptr);
}

TEST(DialogState, NoRecordOnAnObjectThatIsNoDialogNorOfASecondKind) {
    CGObject plain;
    // Making a record on a plain object throws, while looking for one just gives null.
    EXPECT_THROW(DialogState<Counted>(&plain), SysError);
    EXPECT_EQ(FindDialogState<Counted>(&plain), nullptr);

    CGDialog dialog;
    DialogState<Counted>(&dialog).value = 5;
    // A dialog holds one kind of record at a time. Asking for another kind throws, and the lookup
    // gives null instead of reading a Counted as an Other.
    EXPECT_THROW(DialogState<Other>(&dialog), SysError);
    EXPECT_EQ(FindDialogState<Other>(&dialog), nullptr);
    EXPECT_EQ(DialogState<Counted>(&dialog).value, 5) << "the first kind's record stays";
}

} // namespace
