// The arrow in front of the seat whose turn it is: it bobs along a short curve
// and back, one step every 40 ms on the GUI root's timer of that seat.
#include "BSpline.h"
#include "CGImage.h"
#include "CMJ16.h"
#include "ClientLog.h"
#include "DialogBuilder.h"
#include "DrawLayers.h"
#include "GuiTimers.h"
#include "IServiceClient.h"
#include "LayerTable.h"
#include "LayoutScript.h"
#include "ResourceLoader.h"

namespace {

// Seat s runs on timer 1031 + s, so the four arrows occupy 1031 to 1034 on this object.
constexpr int kFirstArrowTimer = 1031;
constexpr int kArrowInterval = 40;
constexpr int kArrowSamples = 10;

} // namespace

// Returns 0 when the four arrow places are missing or the script fails its check. A single bad
// item only leaves its seat without a picture and the result is still 1, so the methods below test
// pGraphic before using it.
int CMJ16::LoadTurnArrow() {
    if (m_vTurnArrow.Size_() < 4)
        return 0;
    LayoutScript script(m_pIService, SmartReadScript("turn_arrow.txt"), "turn_arrow.txt");
    if (!script.Check("CMJ16::LoadTurnArrow", 4, 4))
        return 0;
    for (int i = 0; i < 4; ++i) {
        TURNARROW& arrow = m_vTurnArrow[i];
        arrow.pGraphic = CreateGraphic(script.Item(i), this);
        if (!arrow.pGraphic) {
            ClientLogPrintf("CMJ16::LoadTurnArrow: item %d of turn_arrow.txt is no picture!", i);
            continue;
        }
        LayerPush(LAYER_TURN_ARROW, arrow.pGraphic);
        arrow.pGraphic->Show(0);
        const double x = arrow.pGraphic->GetX();
        const double y = arrow.pGraphic->GetY();
        const int w = arrow.pGraphic->GetWidth();
        const int h = arrow.pGraphic->GetHeight();
        BSplinePointList control;
        if (i == 0 || i == 2) {
            // Seats 0 and 2 move vertically around the layout position: y = 100 and h = 40 give
            // control points at 90, 100 and 110.
            control = {{x, y - h / 4}, {x, y}, {x, y + h / 4}};
        } else {
            control = {{x - w / 2, y}, {x, y}, {x - w / 2, y}};
            if (i == 1)
                arrow.pGraphic->SetMirror(1);
        }
        BSplinePointList samples;
        BuildBSplinePath(kArrowSamples, control, &samples);
        // Every step starts at the resting position, so a curve that yields fewer than
        // kArrowSamples points leaves no step unset.
        for (auto& point : arrow.ptPath) {
            point[0] = x;
            point[1] = y;
        }
        const int count = static_cast<int>(samples.size()) < kArrowSamples ? static_cast<int>(samples.size())
                                                                           : kArrowSamples;
        // Each sample is stored from both ends: sample 0 fills the first and the last step.
        // Playing the steps in order therefore runs out and back, and the wrap to step 0 causes no
        // jump.
        for (int k = 0; k < count; ++k) {
            arrow.ptPath[k][0] = samples[static_cast<size_t>(k)].x;
            arrow.ptPath[k][1] = samples[static_cast<size_t>(k)].y;
            arrow.ptPath[TURNARROW_PATH_COUNT - 1 - k][0] = samples[static_cast<size_t>(k)].x;
            arrow.ptPath[TURNARROW_PATH_COUNT - 1 - k][1] = samples[static_cast<size_t>(k)].y;
        }
        arrow.nStep = 0;
    }
    return 1;
}

void CMJ16::SwitchTurnArrow(int seat) {
    if (m_vTurnArrow.Size_() < 4)
        return;
    // Hiding all four first stops the previous seat's timer as well, so a seat outside 0 to 3
    // simply switches the arrow off.
    HideTurnArrow();
    if (seat < 0 || seat > 3)
        return;
    if (CGObject* graphic = m_vTurnArrow[seat].pGraphic)
        graphic->Show(1);
    guiSetTimer(this, kFirstArrowTimer + seat, kArrowInterval, nullptr);
}

void CMJ16::HideTurnArrow() {
    if (m_vTurnArrow.Size_() < 4)
        return;
    for (int seat = 0; seat < 4; ++seat) {
        if (CGObject* graphic = m_vTurnArrow[seat].pGraphic)
            graphic->Show(0);
        guiKillTimer(this, kFirstArrowTimer + seat);
    }
}

void CMJ16::UpdateTurnArrow(int seat) {
    if (seat < 0 || seat > 3 || m_vTurnArrow.Size_() < 4)
        return;
    TURNARROW& arrow = m_vTurnArrow[seat];
    if (arrow.nStep < 0 || arrow.nStep >= TURNARROW_PATH_COUNT)
        arrow.nStep = 0;
    if (arrow.pGraphic)
        arrow.pGraphic->SetPosition(static_cast<int>(arrow.ptPath[arrow.nStep][0]),
                                    static_cast<int>(arrow.ptPath[arrow.nStep][1]), arrow.pGraphic->GetZ());
    // The step is kept when the turn moves on, so an arrow resumes where it stopped.
    arrow.nStep = (arrow.nStep + 1) % TURNARROW_PATH_COUNT;
}
