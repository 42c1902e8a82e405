/*
 * Builds both colours through the service and narrows each to the 16 bits that SetColors takes.
 */
#include "DefaultColors.h"

#include <cstdint>

#include "CGObject.h"
#include "GuiPictures.h"
#include "IServiceClient.h"

void guiSetDefaultColors(CGObject* widget) {
    if (IServiceClient* service = guiService())
        widget->SetColors(static_cast<uint16_t>(service->MakeColor(50, 50, 50)),
                          static_cast<uint16_t>(service->MakeColor(0, 255, 0)));
}
