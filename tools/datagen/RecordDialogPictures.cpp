// The looks of the user list and the personal record: the block box, whose first
// state (blocked) shows the cross, and the gold frame around the record's picture.
#include "DialogCanvas.h"
#include "DialogPictures.h"

namespace {

using namespace dlgart;

// Row 0 blocked: a red cross in the box; row 1 clear; a third row greyed.
void blockBox(Canvas& c, const Cell& cell) {
    const int y = cell.y, size = cell.h;
    c.fill(1, y + 1, size - 2, size - 2, Box);
    c.frame(1, y + 1, size - 2, size - 2, Edge);
    if (cell.row == 0)
        for (int i = 0; i < size - 10; ++i) {
            c.fill(5 + i, y + 5 + i, 2, 2, Red);
            c.fill(size - 7 - i, y + 5 + i, 2, 2, Red);
        }
    if (cell.row == 2)
        c.fill(4, y + size / 2 - 1, size - 8, 3, FaceDisabled);
}

void pictureFrame(Canvas& c, const Cell& cell) {
    c.fill(0, cell.y, cell.w, cell.h, Field, 200);
    c.frame(0, cell.y, cell.w, cell.h, Gold);
    c.frame(1, cell.y + 1, cell.w - 2, cell.h - 2, PanelEdge);
}

const LookEntry kLooks[] = {
    {Shape::CheckBox, "dlg_userlist_block", blockBox, false},
    {Shape::Graphic, "dlg_record_avatar_frame", pictureFrame, false},
};
DIALOG_LOOKS(record, kLooks);

} // namespace
