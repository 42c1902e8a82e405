// The spin with its two arrows and the scroll bar's arrow rules; holding an arrow
// runs on the scripted clock of Update calls.
#include "CGPushButton.h"
#include "CGScrollBar.h"
#include "CGSpin.h"
#include "KeyCode.h"
#include "WidgetFixture.h"

using namespace widget_test;

namespace {

class Spins : public WidgetTest {
protected:
    // The arrows split the 16 by 40 spin into halves, up at y 0 to 19 and down at y 20 to 39, so a
    // test picks an arrow by y alone. The up arrow is added first and is child 0; the down arrow
    // is child 1.
    CGSpin* Spin(int lower = 0, int upper = 1000) {
        auto* spin = Make<CGSpin>(OBJ_SPIN, 51, 0, 0, 16, 40);
        for (int id : {CGSpin::kUpArrowId, CGSpin::kDownArrowId}) {
            auto* arrow = static_cast<CGPushButton*>(static_cast<CGObject*>(CreateObject(OBJ_PUSHBUTTON)));
            arrow->SetID(id);
            arrow->SetPosition(0, id == CGSpin::kUpArrowId ? 0 : 20, 0);
            arrow->SetWidth(16);
            arrow->SetHeight(20);
            arrow->SetFrameCount(4);
            arrow->SetFocusable(1);
            arrow->Show(1);
            spin->AddChild(arrow);
        }
        spin->SetParent(parent);
        Send(spin, GUIM_SPIN_SETRANGE, 0, guiMakePoint(lower, upper));
        return spin;
    }
    // Gives the position and delta of each notification in order of arrival. The parent's inbox
    // keeps growing through a test, so a count that starts afresh needs the inbox cleared first.
    std::vector<std::pair<int, int>> Deltas() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& r : Notifies())
            if (r.notify.nCode == GUIN_SPIN_DELTAPOS)
                out.emplace_back(static_cast<int>(r.notify.nValue[0]), static_cast<int>(r.notify.nValue[1]));
        return out;
    }
    void Click(CGSpin* spin, int y) {
        Send(spin, GUIM_INPUTPUSH, 0, guiMakePoint(4, y));
        Send(spin, GUIM_INPUTRELEASE, 0, guiMakePoint(4, y));
    }
};

} // namespace

// With range 0 to 12 and a first increment of 5, three clicks up go 0, 5, 10, 12: the last move is
// cut to the bound, yet the reported delta stays 5. The click down then gives 12 - 5 = 7 with
// delta -5.
TEST_F(Spins, ClicksReportTheIncrementEvenAtTheEnd) {
    CGSpin* spin = Spin(0, 12);
    SPINACCEL table[] = {{1, 5}, {1, 10}};
    EXPECT_EQ(Send(spin, GUIM_SPIN_SETACCEL, 2, guiPtrL(table)), 1);
    Click(spin, 5);
    Click(spin, 5);
    Click(spin, 5);
    Click(spin, 30);
    EXPECT_EQ(Deltas(), (std::vector<std::pair<int, int>>{{5, 5}, {10, 5}, {12, 5}, {7, -5}}));
    EXPECT_EQ(Send(spin, GUIM_SPIN_GETPOS), 7 << 16);
    EXPECT_EQ(Send(spin, GUIM_SPIN_GETRANGE), 12); // lower << 16 | upper
    SPINACCEL out[3] = {};
    EXPECT_EQ(Send(spin, GUIM_SPIN_GETACCEL, 3, guiPtrL(out)), 2);
    EXPECT_EQ(out[1].nInc, 10);
    EXPECT_THROW(spin->SetRange(5, 4), SysError);
    // SETPOS answers the position it replaces, here 7, and cuts 99 to the upper bound. That bound
    // is still 12, so the refused SetRange(5, 4) left the range alone.
    EXPECT_EQ(Send(spin, GUIM_SPIN_SETPOS, 0, 99), 7);
    EXPECT_EQ(spin->GetPos(), 12);

    toolkit_test::Inbox().clear();
    // Setting zero entries succeeds and empties the table; a click then still notifies, with delta
    // 0 and the position unmoved.
    EXPECT_EQ(Send(spin, GUIM_SPIN_SETACCEL, 0, guiPtrL(table)), 1);
    Click(spin, 5);
    EXPECT_EQ(Deltas(), (std::vector<std::pair<int, int>>{{12, 0}}));
    Send(spin, GUIM_INPUTPUSH, 0, guiMakePoint(4, 5));
    spin->Update(5000);
    EXPECT_EQ(Deltas().size(), 1u); // an empty table never repeats
}

// The gaps between repeats are 1000 / nInc in whole milliseconds: 1000, then 100, 66, 50, 40, and
// 40 again once the last entry is reached. A repeat moves by the next entry's increment, 0 + 10 =
// 10 and then 10 + 15 = 25, while the reported delta stays 1.
TEST_F(Spins, HoldRepeatsFasterWithDeltaOne) {
    CGSpin* spin = Spin();
    SPINACCEL table[] = {{1, 1}, {1, 10}, {1, 15}, {1, 20}, {1, 25}};
    Send(spin, GUIM_SPIN_SETACCEL, 5, guiPtrL(table));
    Send(spin, GUIM_KEYDOWN, KEY_UP);
    std::vector<int> repeatsAt;
    for (int t = 1; t <= 1300; ++t) {
        size_t before = Deltas().size();
        spin->Update(1);
        if (Deltas().size() > before)
            repeatsAt.push_back(t);
    }
    EXPECT_EQ(repeatsAt, (std::vector<int>{1000, 1100, 1166, 1216, 1256, 1296}));
    for (const auto& [position, delta] : Deltas())
        EXPECT_EQ(delta, 1);
    EXPECT_EQ(Deltas()[0].first, 10);
    EXPECT_EQ(Deltas()[1].first, 25);
    Send(spin, GUIM_KEYUP, KEY_UP); // the release at (0, 0) is a click too
    EXPECT_EQ(Deltas().back().second, 1);
}

// An increment of 0 would turn the 1000 / nInc gap into a division by zero, so such an entry has
// to give no repeats at all.
TEST_F(Spins, IncrementZeroNeverDividesAndReleaseGoesToThePressedArrow) {
    CGSpin* spin = Spin();
    SPINACCEL table[] = {{1, 0}};
    Send(spin, GUIM_SPIN_SETACCEL, 1, guiPtrL(table));
    Send(spin, GUIM_INPUTPUSH, 0, guiMakePoint(4, 30));
    EXPECT_NO_THROW(spin->Update(2000));
    EXPECT_TRUE(Deltas().empty());

    CGObject* down = spin->GetChild(1);
    EXPECT_EQ(spin->GetFocusChild(), down);
    EXPECT_EQ(Send(down, GUIM_BUTTON_GETSTATE), 2);
    // The release goes to the arrow that took the push, not to the one under the pointer, so the
    // down arrow changes state and the up arrow reports no click.
    Send(spin, GUIM_INPUTRELEASE, 0, guiMakePoint(4, 5)); // over the up arrow
    EXPECT_EQ(Send(down, GUIM_BUTTON_GETSTATE), 3);
    EXPECT_TRUE(Deltas().empty()); // released outside the down arrow: no click

    Send(spin, GUIM_ENABLE, 0);
    EXPECT_EQ(down->IsEnabled(), 0);
    guiShowWindow(spin, 0);
    EXPECT_EQ(spin->GetChild(0)->IsVisible(), 0);
}

TEST_F(Spins, ScrollBarArrowRules) {
    // Adding 0x40 to 0x01 turns disabling both arrows into enabling both. The rows with 0x08
    // answer 0 and leave both arrows enabled, with or without 0x40.
    struct Row {
        int flags;
        GUIRESULT answer;
        int enabled4, enabled5;
    } rows[] = {
        {0x01, 1, 0, 0}, {0x02, 1, 1, 0}, {0x04, 1, 0, 1},        {0x08, 0, 1, 1},
        {0x10, 1, 1, 0}, {0x20, 1, 0, 1}, {0x08 | 0x40, 0, 1, 1}, {0x01 | 0x40, 1, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flags);
        auto* bar = Make<CGScrollBar>(OBJ_SCROLLBAR, 60, 0, 0, 16, 100);
        for (int id : {4, 5}) {
            auto* arrow = static_cast<CGObject*>(CreateObject(OBJ_PUSHBUTTON));
            arrow->SetID(id);
            bar->AddChild(arrow);
        }
        EXPECT_EQ(Send(bar, GUIM_SCROLLBAR_ENABLEARROW, static_cast<GUIWPARAM>(r.flags)), r.answer);
        EXPECT_EQ(bar->FindChild(4)->IsEnabled(), r.enabled4);
        EXPECT_EQ(bar->FindChild(5)->IsEnabled(), r.enabled5);
    }
    auto* bar = Make<CGScrollBar>(OBJ_SCROLLBAR, 61, 0, 0, 16, 100);
    EXPECT_EQ(Send(bar, GUIM_SCROLLBAR_ENABLEARROW, 1), 0); // no arrows
    Send(bar, GUIM_SCROLLBAR_SETRANGE, 0, 10);
    // 11 lies outside 0 to 10. Both calls answer 0, so the answer doesn't tell a refused position
    // from an accepted one; GETPOS does.
    EXPECT_EQ(Send(bar, GUIM_SCROLLBAR_SETPOS, 11), 0);
    EXPECT_EQ(Send(bar, GUIM_SCROLLBAR_SETPOS, 4), 0);
    EXPECT_EQ(Send(bar, GUIM_SCROLLBAR_GETPOS), 4);
    GUISCROLLINFO info;
    info.fMask = GSIF_POS | GSIF_RANGE;
    EXPECT_EQ(Send(bar, GUIM_SCROLLBAR_GETSCROLLINFO, 0, guiPtrL(&info)), 1);
    EXPECT_EQ(info.nPos, 4);
    EXPECT_EQ(info.nMax, 10);
    EXPECT_EQ(Send(bar, GUIM_SCROLLBAR_GETSCROLLINFO, 0, 0), 0);
}
