// Text is drawn into 16-bit pictures every time a widget's caption changes.
#include <benchmark/benchmark.h>

#include <string>

#include "plat/Bitmap.h"
#include "plat/Font.h"
#include "plat/Gdi.h"
#include "plat/Text.h"

namespace {

// Owns the font and the bitmap until the scene goes out of scope. The text is held as cp950 bytes,
// so text.size() counts two for each Chinese character and one for each ASCII character, and that
// byte count is what the drawing and measuring calls receive.
struct TextScene {
    plat::Font* font = nullptr;
    plat::Bitmap* bitmap = nullptr;
    std::string text;

    explicit TextScene(int height) {
        font = plat::createFont(-height, 0, plat::FW_NORMAL_, false, false, plat::cp950("細明體"));
        bitmap = plat::createBitmap(800, 32, 16, true);
        // In cp950 the second byte of each of 許, 功 and 蓋 is 0x5C, the ASCII backslash, so the line
        // includes characters that must be read as byte pairs.
        text = plat::cp950("東風東局 莊家連一拉一 自摸 門清 三暗刻 花牌 許功蓋 Score 12345");
    }
    ~TextScene() {
        plat::deleteBitmap(bitmap);
        plat::deleteFont(font);
    }
};

void BM_TextOutBig5Line16(benchmark::State& state) {
    TextScene scene(static_cast<int>(state.range(0)));
    if (!scene.font || !scene.bitmap) {
        state.SkipWithError("no font or bitmap");
        return;
    }
    // Declared after the scene, so it is destroyed before the bitmap and font it uses are deleted.
    plat::Dc dc(scene.bitmap);
    dc.selectFont(scene.font);
    dc.setTextColor(plat::rgb(255, 255, 255));
    dc.setBkColor(plat::rgb(0, 255, 0));
    const bool opaque = state.range(1) != 0;
    dc.setBkMode(opaque ? plat::BkMode::Opaque : plat::BkMode::Transparent);
    for (auto _ : state) {
        dc.textOut(0, 0, scene.text.data(), static_cast<int>(scene.text.size()));
        benchmark::DoNotOptimize(scene.bitmap->bits);
    }
    // One item is one whole line of text, not one character.
    state.SetItemsProcessed(state.iterations());
}
// Six runs: heights 13, 16 and 18, each with a transparent (0) and an opaque (1) background.
BENCHMARK(BM_TextOutBig5Line16)->ArgsProduct({{13, 16, 18}, {0, 1}});

// Measuring and drawing together, as a text picture is made.
void BM_MeasureAndDrawBig5Line16(benchmark::State& state) {
    TextScene scene(16);
    if (!scene.font || !scene.bitmap) {
        state.SkipWithError("no font or bitmap");
        return;
    }
    plat::Dc dc(scene.bitmap);
    dc.selectFont(scene.font);
    for (auto _ : state) {
        plat::Size ext;
        // The measured extent sizes both the fill and the text rectangle, so measuring has to come
        // first. The fill also wipes the text left by the previous iteration.
        dc.getTextExtent(scene.text.data(), static_cast<int>(scene.text.size()), &ext);
        dc.fillRect({0, 0, ext.cx, ext.cy}, plat::rgb(0, 255, 0));
        plat::Rect r{0, 0, ext.cx, ext.cy};
        dc.drawText(scene.text.data(), static_cast<int>(scene.text.size()), &r,
                    plat::DT_SINGLELINE_ | plat::DT_NOPREFIX_);
        benchmark::DoNotOptimize(scene.bitmap->bits);
    }
}
BENCHMARK(BM_MeasureAndDrawBig5Line16);

// A font made and released for each caption: the face and its glyphs are shared.
void BM_CreateFontAndMeasure(benchmark::State& state) {
    // Lives through the whole loop, so a font of the same face and height exists while each f is
    // made and released.
    TextScene keep(16);
    for (auto _ : state) {
        plat::Font* f = plat::createFont(-16, 0, plat::FW_NORMAL_, false, false, plat::cp950("細明體"));
        int cx = 0, cy = 0;
        plat::textExtent(f, keep.text.data(), static_cast<int>(keep.text.size()), &cx, &cy);
        benchmark::DoNotOptimize(cx);
        plat::deleteFont(f);
    }
}
BENCHMARK(BM_CreateFontAndMeasure);

} // namespace
