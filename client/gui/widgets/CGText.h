#pragma once
// A block of text wrapped to the widget's width and cut to the lines that fit
// its height (always at least the first), rendered into the object's graphic.
#include <string>
#include <vector>

#include "CGObject.h"

class CGText : public CGObject {
public:
    CGText();

    int Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
            uint8_t alpha, uint8_t flags) override;
    void OnInit() override;

    void UpdateText();
    void SeparateText(const char* text);
    std::string BuildDisplayText();
    const std::vector<std::string>& GetLines() const { return m_vLines; }

private:
    std::vector<std::string> m_vLines;
};

GUIRESULT CGTextProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// The widget of a script item of its type, registered with the dialog builder.
struct RCItemNode;
CGObject* CreateText(RCItemNode* item, CGObject* parent);
