#pragma once
// An up-down control: two push-button children (up id 2, down id 3) change a
// clamped position by increments from an acceleration table; holding an arrow
// repeats ever faster, and every change is reported with GUIN_SPIN_DELTAPOS.
#include <cstdint>
#include <vector>

#include "CGObject.h"

struct SPINACCEL {
    int nSec = 0;
    int nInc = 0;
};

class CGSpin : public CGObject {
public:
    static constexpr int kUpArrowId = 2;
    static constexpr int kDownArrowId = 3;

    CGSpin();
    ~CGSpin() override;

    void Update(int elapsed) override;

    CGObject* SetFocus(CGObject* child);
    CGObject* GetFocusChild() const { return m_pFocusChild; }
    int GetAccel(int count, SPINACCEL* out) const;
    int SetAccel(int count, const SPINACCEL* table);
    int GetPos() const { return m_nPos; }
    int SetPos(int position);
    int GetLower() const { return m_nLower; }
    int GetUpper() const { return m_nUpper; }
    // upper < lower throws "CGSpin::SetRange: nLower > nUpper".
    void SetRange(int lower, int upper);

    GUIRESULT OnPush(GUIWPARAM wParam, GUILPARAM lParam);
    GUIRESULT OnRelease(GUIWPARAM wParam, GUILPARAM lParam);
    void ClickStep(int arrowId);

private:
    int Clamp(int position) const;
    void NotifyDelta(int delta);
    CGObject* HitChild(int x, int y);
    // One arrow's hold clock; answers the delta of a repeat, 0 when none.
    int Repeat(CGObject* arrow, uint32_t* held, int* step, int elapsed, int direction);
    static void Forget(void* owner, CGObject* gone);

    int m_nPos = 0;
    int m_nLower = 0;
    int m_nUpper = 0;
    uint32_t m_dwUpHeld = 0;
    uint32_t m_dwDownHeld = 0;
    std::vector<SPINACCEL> m_vAccel{{1, 1}};
    int m_nUpStep = 0;
    int m_nDownStep = 0;
    CGObject* m_pFocusChild = nullptr;
    CGObject* m_pPrevFocusChild = nullptr;
};

GUIRESULT CGSpinProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// The widget of a script item of its type, registered with the dialog builder.
struct RCItemNode;
CGObject* CreateSpin(RCItemNode* item, CGObject* parent);
