// The viewer's clipping of attached objects, and the image, static and menu.
#include "CGImage.h"
#include "CGMenu.h"
#include "CGViewer.h"
#include "WidgetFixture.h"

using namespace widget_test;
using toolkit_test::Probe;

namespace {

class Viewers : public WidgetTest {};

// Records what the viewer asks it to draw, and answers as told.
class Layer : public CGObject {
public:
    Layer(int x, int y, int w, int h, int answer = 1) : m_nAnswer(answer) {
        SetPosition(x, y, 0);
        SetWidth(w);
        SetHeight(h);
        Show(1);
    }
    int Blt(ScreenBuffer*, int dstX, int dstY, int srcX, int srcY, int width, int height, uint8_t,
            uint8_t) override {
        drawn.push_back({dstX, dstY, srcX, srcY, width, height});
        return m_nAnswer;
    }
    std::vector<std::vector<int>> drawn;

private:
    int m_nAnswer;
};

} // namespace

// The left layer spans x -10 to 20, so 20 of its 30 columns lie inside; drawing starts at source x
// 10 and lands at 300 + 0, 400 + 5. The inside layer is cut from 200 to 100 - 20 = 80 columns. An
// object attached twice is held and drawn twice.
TEST_F(Viewers, ClipsEachAttachedObject) {
    auto* viewer = Make<CGViewer>(OBJ_VIEWER, 81, 0, 0, 100, 100);
    Layer left(-10, 5, 30, 30), outside(200, 0, 10, 10), inside(20, 20, 200, 10);
    viewer->Attach(&left);
    viewer->Attach(&outside);
    viewer->Attach(&inside);
    viewer->Attach(&inside);
    EXPECT_EQ(viewer->Blt(screen, 300, 400, 0, 0, 100, 100, 255, 0), 1);
    EXPECT_EQ(left.drawn, (std::vector<std::vector<int>>{{300, 405, 10, 0, 20, 30}}));
    EXPECT_TRUE(outside.drawn.empty());
    EXPECT_EQ(inside.drawn.size(), 2u);
    EXPECT_EQ(inside.drawn[0], (std::vector<int>{320, 420, 0, 0, 80, 10}));
    EXPECT_EQ(viewer->GetItem(-1), nullptr);
    // Four attachments, the repeated one included, give indexes 0 to 3.
    EXPECT_EQ(viewer->GetItem(4), nullptr);
    EXPECT_EQ(viewer->GetItem(1), &outside);
}

// An image without a picture fails to draw; the viewer then answers 0 and skips what was attached
// after it. Three failing frames leave one log line, so a broken object does not flood the log.
TEST_F(Viewers, FailingObjectStopsTheRestAndLogsOnce) {
    auto* viewer = Make<CGViewer>(OBJ_VIEWER, 82, 0, 0, 100, 100);
    auto* pictureless = Make<CGImage>(OBJ_IMAGE, 83, 0, 0, 10, 10);
    Layer after(0, 0, 10, 10);
    viewer->Attach(pictureless);
    viewer->Attach(&after);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(viewer->Blt(screen, 0, 0, 0, 0, 100, 100, 255, 0), 0);
    EXPECT_TRUE(after.drawn.empty());
    int failures = 0;
    for (const auto& line : toolkit_test::TestLog().lines)
        failures += line.find("CGViewer::Blt: Attached object") != std::string::npos;
    EXPECT_EQ(failures, 1);
    // Deleting the object also takes it out of the viewer, so the next frame reaches the remaining
    // layer and succeeds.
    DeleteGraphicObject(pictureless);
    EXPECT_EQ(viewer->GetCount(), 1);
    EXPECT_EQ(viewer->Blt(screen, 0, 0, 0, 0, 100, 100, 255, 0), 1);
}

TEST_F(Viewers, ImageCutsToWidgetAndMenuRendersButDrawsNothing) {
    auto* image = Make<CGImage>(OBJ_IMAGE, 84, 0, 0, 50, 50);
    image->SetGraphic(Picture(40, 80));
    EXPECT_EQ(image->Blt(screen, 0, 0, 0, 0, 100, 100, 255, 0), 1);
    // Each side takes the smaller of picture and widget: 40 of 40 and 50 across, 50 of 80 and 50
    // down.
    EXPECT_EQ(blts.back().width, 40);
    EXPECT_EQ(blts.back().height, 50);

    auto* menu = Make<CGMenu>(OBJ_MENU, 85, 0, 0, 50, 50);
    menu->SetText("File");
    menu->OnInit();
    EXPECT_EQ(TextOf(menu->GetCaptionPicture()), "File");
    EXPECT_EQ(menu->Blt(screen, 0, 0, 0, 0, 50, 50, 255, 0), 0);
}
