// The turn arrows built from the shipped "turn_arrow.txt": each path against the
// closed form of its curve (three control points make the quadratic B-spline a
// Bezier curve), the cycle of twenty steps, and switching between seats.
#include <cmath>

#include "DialogsFixture.h"
#include "GuiTimers.h"
#include "TestEnv.h"

namespace dialogs_test {
namespace {

// Reads each seat's m_vTurnArrow entry straight from the client once LoadTurnArrow has filled it.
// Bezier gives the expected points, SwitchTurnArrow picks the seat whose arrow shows, and
// UpdateTurnArrow moves that seat's arrow one step along its ptPath.
struct Point {
    double x, y;
};

Point Bezier(Point p0, Point p1, Point p2, double t) {
    const double a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
    return {a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y};
}

class TurnArrow : public DialogsTest {};

TEST_F(TurnArrow, EachPathRunsOutAlongItsCurveAndBack) {
    ASSERT_EQ(client->LoadTurnArrow(), 1);
    for (int seat = 0; seat < 4; ++seat) {
        SCOPED_TRACE(seat);
        const TURNARROW& arrow = client->m_vTurnArrow[seat];
        ASSERT_NE(arrow.pGraphic, nullptr);
        EXPECT_FALSE(arrow.pGraphic->IsVisible());
        EXPECT_EQ(arrow.pGraphic->GetMirror(), seat == 1 ? 1 : 0);
        const double x = arrow.pGraphic->GetX(), y = arrow.pGraphic->GetY();
        const int w = arrow.pGraphic->GetWidth(), h = arrow.pGraphic->GetHeight();
        // h / 4 is a whole-number division, so a height of 50 puts the ends 12 above and below the
        // arrow's place, not 12.5.
        Point p0{x, y - h / 4}, p2{x, y + h / 4};
        // Seats 1 and 3 start and end at one point, so the curve gets only about halfway to x
        // before it turns back.
        if (seat % 2 == 1)
            p0 = p2 = Point{x - w / 2, y};
        for (int k = 0; k < 10; ++k) {
            const Point expected = Bezier(p0, {x, y}, p2, k / 9.0);
            EXPECT_NEAR(arrow.ptPath[k][0], expected.x, 1e-9) << k;
            EXPECT_NEAR(arrow.ptPath[k][1], expected.y, 1e-9) << k;
            // Entry 19 - k mirrors entry k: 9 and 10 are the same point, and 19 is back at entry
            // 0.
            EXPECT_EQ(arrow.ptPath[19 - k][0], arrow.ptPath[k][0]);
            EXPECT_EQ(arrow.ptPath[19 - k][1], arrow.ptPath[k][1]);
        }
    }
}

TEST_F(TurnArrow, TwentyStepsComeBackToTheStartAndOnlyTheTurnSeatShows) {
    ASSERT_EQ(client->LoadTurnArrow(), 1);
    client->SwitchTurnArrow(2);
    CGObject* arrow = client->m_vTurnArrow[2].pGraphic;
    EXPECT_TRUE(arrow->IsVisible());
    EXPECT_FALSE(client->m_vTurnArrow[0].pGraphic->IsVisible());
    client->UpdateTurnArrow(2);
    const int x = arrow->GetX(), y = arrow->GetY();
    EXPECT_EQ(y, static_cast<int>(client->m_vTurnArrow[2].ptPath[0][1]));
    for (int i = 0; i < 19; ++i)
        client->UpdateTurnArrow(2);
    // The first update used entry 0 and left nStep at 1; nineteen more would make it 20, which
    // wraps to 0.
    EXPECT_EQ(client->m_vTurnArrow[2].nStep, 0);
    client->UpdateTurnArrow(2);
    EXPECT_EQ(arrow->GetX(), x);
    EXPECT_EQ(arrow->GetY(), y);

    client->SwitchTurnArrow(-1);
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_FALSE(client->m_vTurnArrow[seat].pGraphic->IsVisible());
    EXPECT_EQ(guiKillTimer(client.get(), 1033), 0) << "the timer went with the arrow";
}

TEST_F(TurnArrow, TurningThePromptOffHidesTheArrow) {
    ASSERT_EQ(client->LoadTurnArrow(), 1);
    for (int prompt : {1, 0}) {
        client->SwitchTurnArrow(3);
        g_bPromptDiscardedTile = prompt;
        g_bBGMOn = 0;
        client->UpdateSystemSetting();
        EXPECT_EQ(client->m_vTurnArrow[3].pGraphic->IsVisible(), prompt) << prompt;
    }
    // The flag is global and outlives the test, so it is set back here.
    g_bBGMOn = 1;
}

TEST_F(TurnArrow, ArrowsThatWereNeverBuiltAreSwitchedAndMovedWithoutHarm) {
    tilehall::test::TempDir dir;
    UseFolder(dir.path());
    EXPECT_EQ(client->LoadTurnArrow(), 0);
    client->SwitchTurnArrow(1);
    client->UpdateTurnArrow(1);
    client->HideTurnArrow();
    EXPECT_EQ(client->m_vTurnArrow[1].pGraphic, nullptr);
    // The step moves on even with no graphic to place.
    EXPECT_EQ(client->m_vTurnArrow[1].nStep, 1);
}

} // namespace
} // namespace dialogs_test
