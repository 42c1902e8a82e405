#pragma once
// The toolkit test bed with pictures: the fake host renders texts into pictures
// sized by the fixed metrics (8 pixels a byte, 16 a line), knows the size of every
// picture a test makes, records each Blt, and intersects rectangles as the host
// does. Widgets are made through the factory and driven through guiSendMessage.
#include <map>
#include <string>
#include <vector>

#include "ToolkitFixture.h"

namespace widget_test {

struct BltCall {
    tGraphic graphic;
    int dstX, dstY, srcX, srcY, width, height;
};

class WidgetTest : public toolkit_test::ToolkitTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A picture of the given size held by a new handle.
    Handle__ Picture(int width, int height);
    tGraphic MakeGraphic(int width, int height);
    // The text a rendered picture shows ("" for pictures not made from text).
    std::string TextOf(tGraphic graphic) const;
    std::string TextOf(Handle__ h) const;

    template <class T> T* Make(int kind, int id, int x, int y, int w, int h) {
        auto* widget = static_cast<T*>(static_cast<CGObject*>(CreateObject(kind)));
        widget->SetID(id);
        widget->SetPosition(x, y, 0);
        widget->SetWidth(w);
        widget->SetHeight(h);
        widget->Show(1);
        if (parent)
            widget->SetParent(parent);
        return widget;
    }
    GUIRESULT Send(CGObject* object, unsigned message, GUIWPARAM wParam = 0, GUILPARAM lParam = 0) {
        return guiSendMessage(object, message, wParam, lParam);
    }
    // GUIM_COMMAND codes and GUIM_NOTIFY records the parent received, in order.
    std::vector<int> CommandCodes() const;
    std::vector<toolkit_test::Received> Notifies() const;

    struct PictureInfo {
        int width;
        int height;
        std::string text;
    };
    std::map<tGraphic, PictureInfo> pictures;
    std::vector<BltCall> blts;
    toolkit_test::Probe* parent = nullptr;

private:
    std::vector<CGObject*> before_;
};

} // namespace widget_test
