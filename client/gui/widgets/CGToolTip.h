#pragma once
// Help pictures for a set of tools, each another GUI object sharing the tooltip's
// parent. Whoever receives the cursor moves relays them here; a tip shows after
// the cursor stayed on its tool for the delay and hides after the show time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CGObject.h"

struct GUIMESSAGE;

struct TOOLTIPTOOL {
    std::string szText;
    CGObject* pOwner = nullptr;
    uint32_t dwElapsed = 0;
    int bTracking = 0;
    int bVisible = 0;
    int nX = 0;
    int nY = 0;
    Handle__ hPicture = NULL_HANDLE;
    int bTextCallback = 0;
};

// GUIN_TOOLTIP_NEEDTEXT: the parent points nValue[0] of the record at the text and answers 1.
inline constexpr const char* TOOLTIP_TEXT_CALLBACK = "__TEXT_CALLBACK__";

class CGToolTip : public CGObject {
public:
    CGToolTip();
    ~CGToolTip() override;

    int Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
            uint8_t alpha, uint8_t flags) override;
    void Update(int elapsed) override;
    void OnInputMoving(int x, int y) override;

    int Create(CGObject* parent);
    int AddTool(CGObject* owner, const char* text);
    void RelayEvent(const GUIMESSAGE* message);

    int GetToolCount() const { return static_cast<int>(m_vTools.size()); }
    const TOOLTIPTOOL* GetTool(int index) const;

private:
    void Prepare(TOOLTIPTOOL* tool);
    static void Forget(void* owner, CGObject* gone);

    std::vector<std::unique_ptr<TOOLTIPTOOL>> m_vTools;
    // Some tool tracks the pointer (set where tracking starts): the frame's update
    // walks the tools only then, not on every pass over a table of idle tools.
    bool m_bTracking = false;
    uint32_t m_dwShowTime = 3000;
    uint32_t m_dwDelay = 500;
};

GUIRESULT CGToolTipProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
