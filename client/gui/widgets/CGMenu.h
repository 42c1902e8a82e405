#pragma once
// Holds its caption rendered to a picture when it is initialised; it draws
// nothing of its own.
#include "CGObject.h"

class CGMenu : public CGObject {
public:
    ~CGMenu() override;
    void OnInit() override;
    Handle__ GetCaptionPicture() const { return m_hCaption; }

private:
    Handle__ m_hCaption = NULL_HANDLE;
};

// The widget of a script item of its type, registered with the dialog builder.
struct RCItemNode;
CGObject* CreateMenu(RCItemNode* item, CGObject* parent);
