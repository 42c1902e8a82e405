#pragma once
// The client-wide copy of the host's service interface, the screen size the
// toolkit lays out against, and the dialog builder's entry.
#include "GuiMessage.h"

class IServiceClient;

int guiQueryService(IServiceClient** out);
// The attached service; throws when there is none.
IServiceClient* guiRequireService();
// Set together with the table client's own copy when the host attaches its
// service; null keeps the current one. Answers the previous one.
IServiceClient* guiAttachService(IServiceClient* service);
// Tests and teardown: forget the service.
void guiDetachService();
int guiGetScreenSize(int which);

// The dialog builder registers how dialogs are made from their scripts; until it
// has, guiCreateDialog answers none.
using GUIDIALOGCREATOR = CGObject* (*)(int id, CGObject* parent, GUIPROC proc);
GUIDIALOGCREATOR guiSetDialogCreator(GUIDIALOGCREATOR creator);
CGObject* guiCreateDialog(int id, CGObject* parent, GUIPROC proc);
