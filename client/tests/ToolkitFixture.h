#pragma once
// A toolkit test bed: a fake host service with fixed font metrics (8 pixels a
// byte, 16 a line), an 800 x 600 screen, the table client object (layers and
// registry allocated), and recording GUI objects whose procedure notes every
// message it receives. Each test starts from an empty GUI state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CGDialog.h"
#include "CGObject.h"
#include "CLogBridge.h"
#include "CMJ16.h"
#include "ClientLog.h"
#include "FakeServiceClient.h"
#include "GuiDialogStack.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "GuiService.h"
#include "GuiTimers.h"
#include "IClientLog.h"
#include "ObjectFactory.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"

namespace toolkit_test {

struct Received {
    CGObject* object;
    unsigned message;
    GUIWPARAM wParam;
    GUILPARAM lParam;
    GUINOTIFY notify; // a copy of a GUIM_NOTIFY record, which lives only during the send
};

// Every line the client wrote to the host's log.
class LineLog : public IClientLog {
public:
    void LogPrintf(const char* format, ...) override;
    std::vector<std::string> lines;
};

LineLog& TestLog();
std::vector<Received>& Inbox();
// What the recording procedure answers, per object (GUI_NOT_HANDLED by default).
void SetAnswer(CGObject* object, GUIRESULT answer);
GUIRESULT RecordingProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
// The messages one object received, in order.
std::vector<unsigned> MessagesOf(const CGObject* object);

// A GUI object that records its messages and its draws.
class Probe : public CGObject {
public:
    explicit Probe(int id = -1, int x = 0, int y = 0, int w = 10, int h = 10) {
        SetProc(&RecordingProc);
        SetID(id);
        SetPosition(x, y, 0);
        SetWidth(w);
        SetHeight(h);
        Show(1);
    }
    int Blt(ScreenBuffer*, int dstX, int dstY, int, int, int, int, uint8_t, uint8_t flags) override;
    static std::vector<std::string>& Draws();
};

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A dialog made by hand (the builder is not needed to test the routing).
    CGDialog* MakeDialog(int id, int x, int y, int w, int h);

    tilehall::test::FakeServiceClient service;
    std::unique_ptr<CMJ16> client;
    ScreenBuffer* screen = nullptr;

private:
    GuiObjectCtor savedStatic_ = nullptr;
};

} // namespace toolkit_test
