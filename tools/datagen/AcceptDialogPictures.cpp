// The looks of the private table's dialogs: the candidate marks of the acceptance
// dialog (frame 0 waiting, 1 accepted), the frame of its record, and the waiting
// dots of the wait-accept dialog.
#include "DialogCanvas.h"
#include "DialogPictures.h"

namespace {

using namespace dlgart;

// A round dot of the cell's size.
void disc(Canvas& c, const Cell& cell, uint8_t ink) {
    const int r = (cell.w < cell.h ? cell.w : cell.h) / 2;
    const int cx = cell.w / 2, cy = cell.y + cell.h / 2;
    for (int y = -r; y < r; ++y)
        for (int x = -r; x < r; ++x)
            if ((2 * x + 1) * (2 * x + 1) + (2 * y + 1) * (2 * y + 1) <= 4 * r * r)
                c.dot(cx + x, cy + y, ink);
}

// Waiting: a grey ring with the hands of a clock; accepted: a jade disc with a tick.
void candidateMark(Canvas& c, const Cell& cell) {
    const int y = cell.y, w = cell.w, h = cell.h;
    if (cell.row == 0) {
        disc(c, cell, Silver);
        c.fill(w / 2 - 1, y + 5, 2, h / 2 - 4, Edge);
        c.fill(w / 2 - 1, y + h / 2 - 1, w / 2 - 5, 2, Edge);
        return;
    }
    disc(c, cell, Jade);
    for (int i = 0; i < w - 10; ++i) {
        const int x = 5 + i;
        const int my = i < (w - 10) / 3 ? y + h / 2 + i : y + h - 6 - (i - (w - 10) / 3);
        c.fill(x, my - 1, 1, 3, Light);
    }
}

void recordFrame(Canvas& c, const Cell& cell) {
    c.fill(0, cell.y, cell.w, cell.h, Field, 200);
    c.frame(0, cell.y, cell.w, cell.h, Gold);
    c.frame(1, cell.y + 1, cell.w - 2, cell.h - 2, PanelEdge);
}

void waitingDot(Canvas& c, const Cell& cell) {
    disc(c, cell, Gold);
}

const LookEntry kLooks[] = {
    {Shape::Frames, "dlg_accept_mark", candidateMark, false},
    {Shape::Graphic, "dlg_accept_record_frame", recordFrame, false},
    {Shape::Graphic, "dlg_wait_accept_dot", waitingDot, false},
};
DIALOG_LOOKS(accept, kLooks);

} // namespace
