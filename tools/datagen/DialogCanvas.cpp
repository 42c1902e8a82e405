/*
 * Sets a caption as white text on a black scratch bitmap through the platform's drawing calls,
 * then stamps the lit pixels on the canvas in one ink.
 */
#include "DialogCanvas.h"

#include <cstring>

#include "plat/Bitmap.h"
#include "plat/Font.h"
#include "plat/Gdi.h"
#include "plat/Text.h"

namespace dlgart {

void Canvas::text(int x, int y, int cw, int ch, const char* utf8, int height, uint8_t ink) {
    const std::string cp950 = plat::utf8ToCp950(utf8);
    plat::Bitmap* bitmap = plat::createBitmap(cw, ch, 32, true);
    plat::Font* font = plat::createFont(height, 0, 400, false, false, "細明體");
    // Without a bitmap or font the canvas keeps what it had and no error is raised.
    if (!bitmap || !font) {
        plat::deleteBitmap(bitmap);
        if (font)
            plat::deleteFont(font);
        return;
    }
    std::memset(bitmap->bits, 0, static_cast<size_t>(bitmap->stride) * ch);
    {
        plat::Dc dc(bitmap);
        dc.selectFont(font);
        dc.setTextColor(plat::rgb(255, 255, 255));
        dc.setBkMode(plat::BkMode::Transparent);
        plat::Rect rect{0, 0, cw, ch};
        dc.drawText(cp950.c_str(), -1, &rect, plat::DT_CENTER_ | plat::DT_VCENTER_ | plat::DT_SINGLELINE_);
        dc.selectFont(nullptr);
    }
    // Partly lit edge pixels count as lit, so the text gets no half tones; dot clips whatever
    // falls outside the canvas.
    for (int j = 0; j < ch; ++j)
        for (int i = 0; i < cw; ++i)
            if (plat::bitmapPixel(*bitmap, i, j) & 0x00FFFFFF)
                dot(x + i, y + j, ink);
    plat::deleteFont(font);
    plat::deleteBitmap(bitmap);
}

} // namespace dlgart
