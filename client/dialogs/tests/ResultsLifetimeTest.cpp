// Cycles of results on the table, hand after hand and cycle after cycle, through the
// real toolkit and the shipped scripts: the dialogs are built once and reused, and
// once they are released the handle table and the font lists (the client's and the
// host's) hold what they held before the first result showed, the avatar layers'
// pictures the money result shares included.
#include <functional>
#include <string>
#include <vector>

#include "CGObject.h"
#include "ClientFonts.h"
#include "CycleResultIds.h"
#include "DialogIds.h"
#include "HandResult.h"
#include "HandleTable.h"
#include "ObjectFactory.h"
#include "MoneyResultIds.h"
#include "ResultsFixture.h"
#include "USER.h"

namespace dialogs_test {
namespace {

int LiveHandles() {
    return ModuleHandleTable().LiveCount();
}

// Frees a dialog and its items as the table's release frees every object: each
// object with the font it holds.
void DeleteTree(CGObject* object) {
    std::vector<CGObject*> children;
    for (int i = 0; i < object->GetChildCount(); ++i)
        children.push_back(object->GetChild(i));
    for (CGObject* child : children)
        DeleteTree(child);
    EXPECT_EQ(DeleteGraphicObject(object), 1);
}

class ResultsLifetime : public ResultsTest {
protected:
    void SetUp() override {
        ResultsTest::SetUp();
        // The host's fonts, whoever makes them.
        auto create = service.onCreatePointFont_;
        service.onCreatePointFont_ = [this, create](int tenths, const char* face) {
            tFont font = create(tenths, face);
            hostFonts += font ? 1 : 0;
            return font;
        };
        auto createSized = service.onCreateFont_;
        service.onCreateFont_ = [this, createSized](const char* face, int width, int height) {
            tFont font = createSized(face, width, height);
            hostFonts += font ? 1 : 0;
            return font;
        };
        auto remove = service.onDeleteFont_;
        service.onDeleteFont_ = [this, remove](tFont font) {
            hostFonts -= font ? 1 : 0;
            return remove(font);
        };
    }
    // One hand's end: the winner seat 1 (or none), its items and money, the result answered by OK.
    void Hand(bool won) {
        g_nWinnerSeat = won ? 1 : -1;
        g_nWinKind = won ? 1 : 0;
        g_strResultText = won ? "Nick1 drew it" : "drawn";
        Line(won ? "103 197 5 " + BonusCounts() : "103 197 0 " + Zeros(58));
        Line(won ? "103 198 -150 450 -150 -150 -5 15 -5 -5 -150 note -150 -150" : "103 198 0 0 0 0 0 0 0 0");
        Drive(IDC_MONEY_RESULT);
        ASSERT_TRUE(Dialog() && Dialog()->IsVisible());
        Click(IDC_MONEY_RESULT_OK);
        EXPECT_EQ(CountSent("103 134"), 1);
    }
    void Cycle(bool guild) {
        Line(guild ? "103 199 1 -1 0 0 3 4 5 5 1 0 0 0 9 8 7 6" : "103 199 1 -1 0 0 3 4 5 5 1 0 0 0");
        Drive(guild ? IDC_CYCLE_RESULT_GUILD : IDC_CYCLE_RESULT);
        ASSERT_TRUE(Dialog() && Dialog()->IsVisible());
        Click(IDC_CYCLE_RESULT_PLAY_ON);
        Click(IDC_CYCLE_RESULT_OK);
        EXPECT_EQ(CountSent("105"), 0) << "played on";
    }
    // Four items of a won hand: the self-draw, the kong's replacement, two kongs, one concealed.
    static std::string BonusCounts() {
        std::string out;
        for (int item = 0; item < BONUS_ITEM_COUNT; ++item) {
            const int count = item == 3 || item == 22 || item == 37 ? 1 : item == 36 ? 2 : 0;
            out += (item ? " " : "") + std::to_string(count);
        }
        return out;
    }
    static std::string Zeros(int count) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += i ? " 0" : "0";
        return out;
    }
    int hostFonts = 0;
};

TEST_F(ResultsLifetime, ACycleOfResultsLeavesTheHandlesAndFontsAsTheyWere) {
    USER* winner = client->QueryUser("acct1");
    ASSERT_NE(winner, nullptr);
    winner->vAvatarLayer.Alloc_(62);
    for (int layer : {15, 40, 61}) {
        winner->vAvatarLayer[layer].hGraphic = CreateHandle();
        winner->vAvatarLayer[layer].nFrameCount = 3;
    }
    const int handles = LiveHandles();
    const int clientFonts = ClientFontCount();
    const int fonts = hostFonts;

    ASSERT_EQ(client->LoadMoneyResult(), 1);
    Hand(true);
    Cycle(false);
    Cycle(true);
    const int built = LiveHandles();
    const int builtFonts = hostFonts;
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        for (int hand = 0; hand < 4; ++hand)
            Hand(hand % 2 == 0);
        Cycle(cycle == 1);
        EXPECT_EQ(LiveHandles(), built) << "the dialogs are reused: no handle more per hand or cycle";
        EXPECT_EQ(hostFonts, builtFonts);
    }
    // The table's release of the three dialogs.
    for (CGObject** dialog :
         {&client->m_pMoneyResultDlg, &client->m_pCycleResultDlg, &client->m_pCycleResultGuildDlg}) {
        ASSERT_NE(*dialog, nullptr);
        DeleteTree(*dialog);
        *dialog = nullptr;
    }
    EXPECT_EQ(LiveHandles(), handles);
    EXPECT_EQ(ClientFontCount(), clientFonts);
    EXPECT_EQ(hostFonts, fonts);
    for (int layer : {15, 40, 61})
        EXPECT_EQ(GetRefCount(winner->vAvatarLayer[layer].hGraphic), 1) << "the layer's own reference only";
}

} // namespace
} // namespace dialogs_test
