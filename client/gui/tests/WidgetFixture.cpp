/*
 * Gives widget tests a fake host whose picture sizes can be worked out by hand, and takes it down
 * again. SetUp hooks lambdas into the fake service: rendering a text stores its size and wording
 * in one map, the size hooks and TextOf read that map, and draws are appended to blts. It then
 * makes the parent and notes which objects exist; TearDown deletes the others before the parent
 * and the base fixture go. CommandCodes and Notifies pick the parent's messages out of the shared
 * inbox.
 */
#include "WidgetFixture.h"

#include <algorithm>
#include <sstream>

#include "DialogBuilder.h"
#include "GuiPictures.h"
#include "HandleTable.h"

namespace widget_test {

void WidgetTest::SetUp() {
    ToolkitTest::SetUp();
    guiSetDialogCreator(&BuildDialog);
    // The size is the longest line times 8 by the number of lines times 16. A final newline adds
    // no line, because getline yields nothing after it: "one", "two" and a closing newline give 24
    // by 32. Null and empty text give no picture.
    service.onTextToGraphic = [this](const char* text, tFont, int, int, int, int) -> tGraphic {
        std::string value = text ? text : "";
        if (value.empty())
            return nullptr;
        int widest = 0;
        int lines = 0;
        std::istringstream in(value);
        for (std::string line; std::getline(in, line);) {
            widest = std::max(widest, static_cast<int>(line.size()) * 8);
            ++lines;
        }
        tGraphic graphic = MakeGraphic(widest, lines * 16);
        pictures[graphic].text = value;
        return graphic;
    };
    // A tip is 4 larger each way than its plain text, so "dynamic" is 60 by 20.
    service.onToolTipGraphic = [this](const char* text, tFont font, int a, int b, int, int) {
        tGraphic graphic = service.onTextToGraphic(text, font, a, b, 0, 0);
        if (graphic) {
            pictures[graphic].width += 4;
            pictures[graphic].height += 4;
        }
        return graphic;
    };
    service.onGraphicWidth = [this](tGraphic g) {
        auto it = pictures.find(g);
        return it == pictures.end() ? 0 : it->second.width;
    };
    service.onGraphicHeight = [this](tGraphic g) {
        auto it = pictures.find(g);
        return it == pictures.end() ? 0 : it->second.height;
    };
    service.onBlt = [this](tGraphic g, ScreenBuffer*, int dx, int dy, int sx, int sy, int w, int h, int,
                           int) {
        blts.push_back({g, dx, dy, sx, sy, w, h});
        return 1;
    };
    service.onIntersectRect_ = [](int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2, int* x,
                                  int* y, int* w, int* h) {
        int left = std::max(x1, x2), top = std::max(y1, y2);
        int right = std::min(x1 + w1, x2 + w2), bottom = std::min(y1 + h1, y2 + h2);
        // Rectangles that merely touch do not intersect, and the four outputs stay untouched on 0.
        if (right <= left || bottom <= top)
            return 0;
        *x = left;
        *y = top;
        *w = right - left;
        *h = bottom - top;
        return 1;
    };
    // The walk starts at the first byte, since a byte on its own does not tell whether it opens or
    // closes a pair. Both bytes of a pair answer 1; a last byte without a partner answers 0.
    // Stopping before length - 1 keeps text[i + 1] in range.
    service.onIsLocalCharacterCode = [this](const char* text, int length, int pos) {
        if (!text || length <= 0 || pos < 0 || pos >= length)
            return 0;
        for (int i = 0; i < length - 1;) {
            if (service.onIsDoubleByteCode(static_cast<unsigned char>(text[i]),
                                           static_cast<unsigned char>(text[i + 1])) == 1) {
                if (pos == i || pos == i + 1)
                    return 1;
                i += 2;
            } else {
                ++i;
            }
        }
        return 0;
    };
    // Fonts are cells of the fake's own; the client's list releases them.
    service.onCreatePointFont_ = [](int, const char*) { return reinterpret_cast<tFont>(new char[1]); };
    service.onDeleteFont_ = [](tFont font) {
        delete[] reinterpret_cast<char*>(font);
        return 1;
    };
    parent = new toolkit_test::Probe(900, 0, 0, 800, 600);
    // Taken last, so that TearDown sweeps away what the test itself made.
    before_.assign(GraphicObjectList().begin(), GraphicObjectList().end());
}

void WidgetTest::TearDown() {
    // Widgets made by a test go before the fake host that renders their pictures.
    std::vector<CGObject*> objects(GraphicObjectList().begin(), GraphicObjectList().end());
    // Walks a copy, because deleting an object alters the list.
    for (CGObject* object : objects)
        if (std::find(before_.begin(), before_.end(), object) == before_.end())
            DeleteGraphicObject(object);
    delete parent;
    parent = nullptr;
    ToolkitTest::TearDown();
}

tGraphic WidgetTest::MakeGraphic(int width, int height) {
    tGraphic graphic = tilehall::test::FakeServiceClient::makeGraphic();
    pictures[graphic] = {width, height, ""};
    return graphic;
}

Handle__ WidgetTest::Picture(int width, int height) {
    return guiHoldPicture(&service, MakeGraphic(width, height));
}

std::string WidgetTest::TextOf(tGraphic graphic) const {
    auto it = pictures.find(graphic);
    return it == pictures.end() ? "" : it->second.text;
}

std::string WidgetTest::TextOf(Handle__ h) const {
    return TextOf(guiPictureOf(h));
}

std::vector<int> WidgetTest::CommandCodes() const {
    std::vector<int> codes;
    for (const auto& r : toolkit_test::Inbox())
        if (r.object == parent && r.message == GUIM_COMMAND)
            codes.push_back(guiCommandCode(r.wParam));
    return codes;
}

std::vector<toolkit_test::Received> WidgetTest::Notifies() const {
    std::vector<toolkit_test::Received> out;
    for (const auto& r : toolkit_test::Inbox())
        if (r.object == parent && r.message == GUIM_NOTIFY)
            out.push_back(r);
    return out;
}

} // namespace widget_test
