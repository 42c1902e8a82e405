#pragma once
// A push button that also tells its parent when the cursor moves over it and
// when it leaves.
#include "CGPushButton.h"

class CGPopupButton : public CGPushButton {
public:
    CGPopupButton();
};

GUIRESULT CGPopupButtonProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
