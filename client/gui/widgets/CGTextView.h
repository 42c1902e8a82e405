#pragma once
// Text shown through a window of whole lines, scrolled by line and by page, and
// anchored to the end of the text while it is scrolled to the bottom.
#include <string>
#include <vector>

#include "CGObject.h"

class CGTextView : public CGObject {
public:
    CGTextView();

    int Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
            uint8_t alpha, uint8_t flags) override;

    void UpdateText(const char* text);
    void SeparateText(const char* text);
    std::string BuildDisplayText();

    void ScrollLineUp();
    void ScrollLineDown();
    void ScrollPageUp();
    void ScrollPageDown();
    void ScrollTop();
    void ScrollBottom();

    int GetFirstLine() const { return m_nFirstLine; }
    int GetLastLine() const { return m_nLastLine; }
    int GetLineCount() const { return static_cast<int>(m_vLines.size()); }
    int IsFollowEnd() const { return m_bFollowEnd; }

private:
    // Re-renders with the object's text when the first line moved.
    void Moved(int oldFirst);

    int m_nFirstLine = 0;
    int m_nLastLine = 0;
    std::vector<std::string> m_vLines;
    int m_bFollowEnd = 1;
};

GUIRESULT CGTextViewProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
