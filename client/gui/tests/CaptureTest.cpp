// The table's capture of the pressed object, through the host's input callback:
// an object deleted while it holds the capture is forgotten, so its release goes
// to the table's own procedure; deleting any other object keeps the capture.
#include <string>
#include <vector>

#include "LayerTable.h"
#include "ToolkitFixture.h"

using namespace toolkit_test;

namespace {

std::vector<std::string>& RootReleases() {
    static std::vector<std::string> releases;
    return releases;
}

int RecordRootRelease(CMJ16*, int x, int y) {
    RootReleases().push_back(std::to_string(x) + "," + std::to_string(y));
    return 0;
}

int At(int x, int y) {
    return static_cast<int>(guiMakePoint(x, y));
}

class Capture : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        RootReleases().clear();
        client->m_pfnPrimaryReleaseModule = &RecordRootRelease;
        pressed = OnTable(1, 0);
        other = OnTable(2, 100);
        SetAnswer(pressed, 0);
        Inbox().clear();
    }
    CGObject* OnTable(int id, int x) {
        auto* made = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
        made->SetID(id);
        made->SetPosition(x, 0, 0);
        made->SetWidth(50);
        made->SetHeight(50);
        made->SetFocusable(1);
        made->SetProc(&RecordingProc);
        made->Show(1);
        client->AddChild(made);
        LayerPush(3, made);
        return made;
    }
    int Releases() const {
        int count = 0;
        for (const Received& r : Inbox())
            count += r.message == GUIM_INPUTRELEASE;
        return count;
    }
    CGObject* pressed = nullptr;
    CGObject* other = nullptr;
};

TEST_F(Capture, ADeletedCaptureIsForgottenAndItsReleaseGoesToTheTable) {
    client->GUIMessageCallback(GUIM_INPUTPUSH, 0, At(10, 10));
    ASSERT_EQ(client->m_pCaptureObject, pressed);
    // A frame between the press and the release destroys the pressed object.
    ASSERT_EQ(DeleteGraphicObject(pressed), 1);
    ASSERT_EQ(client->m_pCaptureObject, nullptr) << "a release must not reach the deleted object";
    Inbox().clear();
    client->GUIMessageCallback(GUIM_INPUTRELEASE, 0, At(10, 10));
    EXPECT_EQ(Releases(), 0);
    EXPECT_EQ(RootReleases(), std::vector<std::string>{"10,10"});
    EXPECT_EQ(guiGetFocus(), nullptr);
}

TEST_F(Capture, DeletingAnotherObjectKeepsTheCapture) {
    client->GUIMessageCallback(GUIM_INPUTPUSH, 0, At(10, 10));
    ASSERT_EQ(DeleteGraphicObject(other), 1);
    EXPECT_EQ(client->m_pCaptureObject, pressed);
    Inbox().clear();
    // Released where the deleted object stood: the pressed object still gets it.
    client->GUIMessageCallback(GUIM_INPUTRELEASE, 0, At(110, 10));
    EXPECT_EQ(MessagesOf(pressed), std::vector<unsigned>{GUIM_INPUTRELEASE});
    EXPECT_TRUE(RootReleases().empty()) << "the pressed object answered it";
    EXPECT_EQ(client->m_pCaptureObject, nullptr);
}

} // namespace
