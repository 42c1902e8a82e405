// Blits of the graphic engine: opaque, keyed, global-alpha, per-pixel-alpha and run-length
// pictures at sprite size (32 x 48, 100 per iteration) and full screen (800 x 600), and a
// table frame of background + 150 tile sprites. Each case reports its time as a multiple
// of one memcpy of the 960,000-byte frame ("x_memcpy") and, where SDL2 can do the same
// work, of SDL2's own software blit onto an RGB555 surface ("x_sdl"; below 1 is faster
// than SDL2). The ratios come from best-of batches of the engine, memcpy and SDL2 timed
// in turns, so a busy machine slows all three alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/GraphicEngine.h"

#ifdef TILEHALL_BENCH_SDL
#include <SDL.h>
#endif

namespace {

constexpr int kFrameW = 800, kFrameH = 600;
constexpr uint16_t kKey = 0x03E0;
constexpr uint8_t kKeyIndex = 0;

struct Record {
    std::vector<uint8_t> bytes;
    const GraphicRecord* rec() const { return reinterpret_cast<const GraphicRecord*>(bytes.data()); }
    GraphicRecord* rec() { return reinterpret_cast<GraphicRecord*>(bytes.data()); }
};

// A tile-like picture: opaque body, transparent corners (the key), a translucent shadow
// along the right and bottom edges. The same picture in RGB555 and as palette indices.
struct Art {
    int w, h;
    std::vector<uint16_t> color; // RGB555
    std::vector<uint8_t> alpha;  // 0..255
    std::vector<uint8_t> index;  // kKeyIndex where cut
    std::vector<uint16_t> palette = std::vector<uint16_t>(256);
};

Art MakeArt(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    const size_t n = static_cast<size_t>(w) * h;
    Art a{w, h, std::vector<uint16_t>(n), std::vector<uint8_t>(n), std::vector<uint8_t>(n)};
    for (auto& c : a.palette)
        c = static_cast<uint16_t>(rng() & 0x7FFF);
    const int corner = std::max(2, std::min(w, h) / 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const bool cut = (x < corner && y < corner) || (x >= w - corner && y < corner) ||
                             (x < corner && y >= h - corner) || (x >= w - corner && y >= h - corner);
            const bool shadow = x >= w - 2 || y >= h - 2;
            a.alpha[i] = cut ? 0 : shadow ? 120 : 255;
            a.color[i] = cut ? kKey : static_cast<uint16_t>(rng() & 0x7FFF);
            if (a.color[i] == kKey && !cut)
                a.color[i] ^= 1;
            a.index[i] = cut ? kKeyIndex : static_cast<uint8_t>(1 + rng() % 255);
        }
    return a;
}

// Stored colours are RGB565; the engine converts them once after loading.
uint16_t To565(uint16_t c555) {
    return static_cast<uint16_t>(((c555 & 0x7FE0) << 1) | (c555 & 0x1F));
}

Record Header(uint16_t id, int w, int h) {
    Record r;
    r.bytes.resize(6);
    wr16(r.bytes.data(), id);
    wr16(r.bytes.data() + 2, static_cast<uint16_t>(w));
    wr16(r.bytes.data() + 4, static_cast<uint16_t>(h));
    return r;
}

void Put16(Record& r, uint16_t v) {
    r.bytes.push_back(static_cast<uint8_t>(v));
    r.bytes.push_back(static_cast<uint8_t>(v >> 8));
}

// Checked and converted, as the loaders and service wrappers leave every record.
Record Loaded(Record r) {
    if (!ValidateGraphicRecord(r.bytes.data(), r.bytes.size())) {
        std::fprintf(stderr, "bench: built an invalid record of format %u\n", rd16(r.bytes.data()));
        std::abort();
    }
    ConvertGraphicTo555(r.rec());
    return r;
}

Record Plain(const Art& a) {
    Record r = Header(GF_PIC16, a.w, a.h);
    for (uint16_t c : a.color)
        Put16(r, To565(c));
    return Loaded(std::move(r));
}

Record Keyed(const Art& a) {
    Record r = Header(GF_PIC16_KEY, a.w, a.h);
    Put16(r, To565(kKey));
    for (uint16_t c : a.color)
        Put16(r, To565(c));
    return Loaded(std::move(r));
}

Record AlphaPlane(const Art& a) {
    Record r = Header(GF_PIC16_ALPHA, a.w, a.h);
    r.bytes.resize(10);
    wr32(r.bytes.data() + 6, static_cast<uint32_t>(10 + 2 * a.color.size()));
    for (uint16_t c : a.color)
        Put16(r, To565(c));
    for (uint8_t v : a.alpha)
        r.bytes.push_back(static_cast<uint8_t>(v < 8 ? 0 : v >= 248 ? 31 : v >> 3));
    return Loaded(std::move(r));
}

// Through the engine's encoder; alphaOf picks each pixel's alpha byte.
Record Rle16(const Art& a, const std::function<uint8_t(size_t)>& alphaOf) {
    std::vector<uint8_t> bgra(4 * a.color.size());
    for (size_t i = 0; i < a.color.size(); ++i) {
        const uint16_t c = a.color[i];
        bgra[4 * i] = static_cast<uint8_t>((c & 31) << 3);
        bgra[4 * i + 1] = static_cast<uint8_t>(((c >> 5) & 31) << 3);
        bgra[4 * i + 2] = static_cast<uint8_t>(((c >> 10) & 31) << 3);
        bgra[4 * i + 3] = alphaOf(i);
    }
    Record r = Header(GF_PIC16_RLE, a.w, a.h);
    Put16(r, To565(kKey));
    r.bytes.resize(8 + MaxRle16Stream(a.w, a.h));
    r.bytes.resize(8 + EncodeRle16(r.bytes.data() + 8, bgra.data(), a.w, a.h));
    return Loaded(std::move(r));
}

// Transparent corners, opaque body, translucent shadow: what sprite folders become.
Record Rle16Mixed(const Art& a) {
    return Rle16(a, [&](size_t i) { return a.alpha[i]; });
}
Record Rle16Opaque(const Art& a) {
    return Rle16(a, [](size_t) { return uint8_t{255}; });
}
// Translucent runs everywhere but the corners.
Record Rle16Alpha(const Art& a) {
    return Rle16(a, [&](size_t i) { return a.alpha[i] ? uint8_t{120} : uint8_t{0}; });
}

// Keyed runs of 64 pixels over the whole picture; the corners hold the key.
Record Rle16Keyed(const Art& a) {
    Record r = Header(GF_PIC16_RLE, a.w, a.h);
    Put16(r, To565(kKey));
    for (size_t i = 0; i < a.color.size(); i += 64) {
        const size_t n = std::min<size_t>(64, a.color.size() - i);
        r.bytes.push_back(static_cast<uint8_t>(RUN_KEYED | (n - 1)));
        for (size_t k = 0; k < n; ++k)
            Put16(r, To565(a.color[i + k]));
    }
    return Loaded(std::move(r));
}

Record Pic8RleHeader(const Art& a) {
    Record r = Header(GF_PIC8_RLE, a.w, a.h);
    r.bytes.push_back(kKeyIndex);
    r.bytes.push_back(0);
    for (uint16_t c : a.palette)
        Put16(r, To565(c));
    return r;
}

Record Rle8Key(const Art& a) {
    Record r = Pic8RleHeader(a);
    const size_t at = r.bytes.size();
    r.bytes.resize(at + MaxRle8Stream(a.w, a.h));
    r.bytes.resize(at + EncodeRle8Key(r.bytes.data() + at, a.index.data(), a.w, a.h, kKeyIndex));
    return Loaded(std::move(r));
}

Record Rle8Alpha(const Art& a) {
    Record r = Pic8RleHeader(a);
    const size_t at = r.bytes.size();
    r.bytes.resize(at + MaxRle8Stream(a.w, a.h));
    r.bytes.resize(at + EncodeRle8Alpha(r.bytes.data() + at, a.index.data(), a.w, a.h, a.alpha.data()));
    return Loaded(std::move(r));
}

// Word runs: skipped corners, literal body, shadow blended at nibble 7 (level 15).
Record Argb4444Rle(const Art& a) {
    Record r = Header(GF_ARGB4444_RLE, a.w, a.h);
    auto kindOf = [&](size_t i) {
        return a.alpha[i] == 0 ? WORD_RUN_SKIP : a.alpha[i] == 255 ? WORD_RUN_LITERAL : WORD_RUN_BLEND;
    };
    const size_t n = a.color.size();
    for (size_t i = 0; i < n;) {
        const unsigned kind = kindOf(i);
        size_t e = i + 1;
        while (e < n && e - i < 4096 && kindOf(e) == kind)
            ++e;
        Put16(r, static_cast<uint16_t>((kind << 12) | (e - i - 1)));
        for (size_t k = i; k < e && kind != WORD_RUN_SKIP; ++k) {
            const uint16_t c = a.color[k];
            Put16(r, kind == WORD_RUN_LITERAL
                         ? To565(c)
                         : static_cast<uint16_t>(0x7000 | (((c >> 11) & 15) << 8) | (((c >> 6) & 15) << 4) |
                                                 ((c >> 1) & 15)));
        }
        i = e;
    }
    return Loaded(std::move(r));
}

struct Frame {
    std::vector<uint16_t> px = std::vector<uint16_t>(static_cast<size_t>(kFrameW) * kFrameH, 0x1234);
};

// Best seconds per call of each function, the batches of all taken in turns.
std::vector<double> BestInTurns(const std::vector<std::function<void()>>& fns) {
    using Clock = std::chrono::steady_clock;
    auto batch = [](const std::function<void()>& fn, int reps) {
        const auto t0 = Clock::now();
        for (int i = 0; i < reps; ++i)
            fn();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    std::vector<int> reps(fns.size(), 1);
    for (size_t f = 0; f < fns.size(); ++f)
        while (batch(fns[f], reps[f]) < 0.004)
            reps[f] *= 2;
    std::vector<double> best(fns.size(), 1e9);
    for (int round = 0; round < 7; ++round)
        for (size_t f = 0; f < fns.size(); ++f)
            best[f] = std::min(best[f], batch(fns[f], reps[f]) / reps[f]);
    return best;
}

void MemcpyFrame() {
    static std::vector<uint8_t> a(960000, 1), b(960000);
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
}

// The ratio counters of one case; sdl may be empty when SDL2 has no such blit.
void Report(benchmark::State& state, const std::function<void()>& engine, const std::function<void()>& sdl) {
    std::vector<std::function<void()>> fns{engine, MemcpyFrame};
    if (sdl)
        fns.push_back(sdl);
    const std::vector<double> t = BestInTurns(fns);
    state.counters["x_memcpy"] = t[0] / t[1];
    if (sdl)
        state.counters["x_sdl"] = t[0] / t[2];
}

// What SDL2 does for the same picture: a plain copy, a colour key (optionally with its
// own run-length acceleration), a per-surface alpha, or per-pixel alpha from ARGB8888
// with run-length acceleration (its fastest path onto 16 bits).
enum class SdlWork { None, Copy, ColorKey, ColorKeyRle, SurfaceAlpha, ColorKeyAlpha, PixelAlphaRle };

#ifdef TILEHALL_BENCH_SDL
class SdlSprite {
public:
    SdlSprite(SdlWork work, const Art& a, uint8_t alpha) {
        if (work == SdlWork::PixelAlphaRle) {
            src_ = SDL_CreateRGBSurfaceWithFormat(0, a.w, a.h, 32, SDL_PIXELFORMAT_ARGB8888);
            for (int y = 0; y < a.h; ++y) {
                auto* row =
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(src_->pixels) + y * src_->pitch);
                for (int x = 0; x < a.w; ++x) {
                    const size_t i = static_cast<size_t>(y) * a.w + x;
                    const uint16_t c = a.color[i];
                    row[x] = (uint32_t{a.alpha[i]} << 24) | (((c >> 10) & 31u) << 19) |
                             (((c >> 5) & 31u) << 11) | ((c & 31u) << 3);
                }
            }
            SDL_SetSurfaceBlendMode(src_, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceRLE(src_, 1);
        } else {
            src_ = SDL_CreateRGBSurfaceWithFormat(0, a.w, a.h, 16, SDL_PIXELFORMAT_RGB555);
            for (int y = 0; y < a.h; ++y)
                std::memcpy(static_cast<uint8_t*>(src_->pixels) + y * src_->pitch, a.color.data() + y * a.w,
                            2 * a.w);
            const bool alphaMod = work == SdlWork::SurfaceAlpha || work == SdlWork::ColorKeyAlpha;
            SDL_SetSurfaceBlendMode(src_, alphaMod ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            if (work == SdlWork::ColorKey || work == SdlWork::ColorKeyRle || work == SdlWork::ColorKeyAlpha)
                SDL_SetColorKey(src_, SDL_TRUE, kKey);
            if (alphaMod)
                SDL_SetSurfaceAlphaMod(src_, alpha);
            if (work == SdlWork::ColorKeyRle)
                SDL_SetSurfaceRLE(src_, 1);
        }
    }
    ~SdlSprite() { SDL_FreeSurface(src_); }
    SdlSprite(const SdlSprite&) = delete;
    SdlSprite& operator=(const SdlSprite&) = delete;
    void Blit(SDL_Surface* dst, int x, int y) {
        SDL_Rect r{x, y, src_->w, src_->h};
        SDL_BlitSurface(src_, nullptr, dst, &r);
    }

private:
    SDL_Surface* src_ = nullptr;
};

struct SdlFrame {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 16, SDL_PIXELFORMAT_RGB555);
    SdlFrame() { SDL_FillRect(s, nullptr, 0x1234); }
    ~SdlFrame() { SDL_FreeSurface(s); }
    SdlFrame(const SdlFrame&) = delete;
    SdlFrame& operator=(const SdlFrame&) = delete;
};
#endif

int SpriteX(int i, int w) {
    return (i * 37) % (kFrameW - w + 1);
}
int SpriteY(int i, int h) {
    return (i * 53) % (kFrameH - h + 1);
}

struct Case {
    const char* name;
    Record (*build)(const Art&);
    uint8_t alpha;
    SdlWork sdl;
};

// Sprites are drawn 100 times per iteration at spread positions; the full screen once.
void BM_Blit(benchmark::State& state, Case c, int w, int h) {
    const Art art = MakeArt(w, h, 7);
    const Record r = c.build(art);
    const int copies = w == kFrameW ? 1 : 100;
    Frame f;
    auto engine = [&] {
        for (int i = 0; i < copies; ++i)
            BltGraphic(r.rec(), f.px.data(), kFrameW * 2, SpriteX(i, w), SpriteY(i, h), 0, 0, w, h, c.alpha,
                       0);
        benchmark::DoNotOptimize(f.px.data());
    };
    for (auto _ : state)
        engine();
    std::function<void()> sdl;
#ifdef TILEHALL_BENCH_SDL
    std::unique_ptr<SdlSprite> sprite;
    SdlFrame frame;
    if (c.sdl != SdlWork::None) {
        sprite = std::make_unique<SdlSprite>(c.sdl, art, c.alpha);
        sdl = [&] {
            for (int i = 0; i < copies; ++i)
                sprite->Blit(frame.s, SpriteX(i, w), SpriteY(i, h));
        };
    }
#endif
    Report(state, engine, sdl);
}

// A table frame: the background, then 150 tile sprites at their places on the table.
constexpr int kTiles = 150, kTileW = 32, kTileH = 48;
int TileX(int i) {
    return 40 + (i % 22) * 33;
}
int TileY(int i) {
    return 30 + (i / 22) * 70;
}

std::function<void()> SdlTableFrame() {
#ifdef TILEHALL_BENCH_SDL
    struct Scene {
        SdlFrame frame;
        SdlSprite background{SdlWork::Copy, MakeArt(kFrameW, kFrameH, 1), 255};
        std::vector<std::unique_ptr<SdlSprite>> tiles;
    };
    auto scene = std::make_shared<Scene>();
    for (unsigned k = 0; k < 8; ++k)
        scene->tiles.push_back(
            std::make_unique<SdlSprite>(SdlWork::ColorKeyAlpha, MakeArt(kTileW, kTileH, 10 + k), 200));
    return [scene] {
        scene->background.Blit(scene->frame.s, 0, 0);
        for (int i = 0; i < kTiles; ++i)
            scene->tiles[i % scene->tiles.size()]->Blit(scene->frame.s, TileX(i), TileY(i));
    };
#else
    return {};
#endif
}

// tiles: as sprite folders become (run-length with shadow, drawn opaque, every flag), or
// keyed at alpha 200: the same work as SDL2's frame of colour-keyed tiles at alpha 200.
void BM_TableFrame(benchmark::State& state, bool runLength) {
    const Record background = Plain(MakeArt(kFrameW, kFrameH, 1));
    std::vector<Record> tiles;
    for (unsigned k = 0; k < 8; ++k)
        tiles.push_back(runLength ? Rle16Mixed(MakeArt(kTileW, kTileH, 10 + k))
                                  : Keyed(MakeArt(kTileW, kTileH, 10 + k)));
    Frame f;
    auto engine = [&] {
        BltGraphic(background.rec(), f.px.data(), kFrameW * 2, 0, 0, 0, 0, kFrameW, kFrameH, 255, 0);
        for (int i = 0; i < kTiles; ++i)
            BltGraphic(tiles[i % tiles.size()].rec(), f.px.data(), kFrameW * 2, TileX(i), TileY(i), 0, 0,
                       kTileW, kTileH, runLength ? 255 : 200, runLength ? static_cast<uint8_t>(i & 3) : 0);
        benchmark::DoNotOptimize(f.px.data());
    };
    for (auto _ : state)
        engine();
    Report(state, engine, SdlTableFrame());
}

void BM_SdlTableFrame(benchmark::State& state) {
    const std::function<void()> sdl = SdlTableFrame();
    if (!sdl) {
        state.SkipWithError("built without SDL2");
        return;
    }
    for (auto _ : state)
        sdl();
    Report(state, sdl, {});
}

void BM_MemcpyFrame(benchmark::State& state) {
    for (auto _ : state)
        MemcpyFrame();
}

const Case kCases[] = {
    {"opaque", Plain, 255, SdlWork::Copy},
    {"keyed", Keyed, 255, SdlWork::ColorKey},
    {"global_alpha", Plain, 128, SdlWork::SurfaceAlpha},
    {"global_alpha_200", Plain, 200, SdlWork::SurfaceAlpha},
    {"keyed_alpha_200", Keyed, 200, SdlWork::ColorKeyAlpha},
    {"pixel_alpha", AlphaPlane, 255, SdlWork::PixelAlphaRle},
    {"rle16", Rle16Mixed, 255, SdlWork::PixelAlphaRle},
    {"rle16_opaque", Rle16Opaque, 255, SdlWork::Copy},
    {"rle16_keyed", Rle16Keyed, 255, SdlWork::ColorKeyRle},
    {"rle16_translucent", Rle16Alpha, 255, SdlWork::PixelAlphaRle},
    {"rle16_global_alpha", Rle16Opaque, 128, SdlWork::SurfaceAlpha},
    {"rle8_keyed", Rle8Key, 255, SdlWork::ColorKeyRle},
    {"rle8_alpha", Rle8Alpha, 255, SdlWork::PixelAlphaRle},
    {"argb4444_rle", Argb4444Rle, 255, SdlWork::PixelAlphaRle},
};

const int kRegistered = [] {
    EngineInit();
    for (const Case& c : kCases) {
        benchmark::RegisterBenchmark((std::string("Blit/") + c.name + "/32x48x100").c_str(), BM_Blit, c,
                                     kTileW, kTileH)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("Blit/") + c.name + "/800x600").c_str(), BM_Blit, c,
                                     kFrameW, kFrameH)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("Blit/table_frame/150_tiles_rle", BM_TableFrame, true)->UseRealTime();
    benchmark::RegisterBenchmark("Blit/table_frame/150_tiles_keyed_alpha_200", BM_TableFrame, false)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Sdl/table_frame/150_tiles_keyed_alpha_200", BM_SdlTableFrame)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Memcpy/frame_960000", BM_MemcpyFrame)->UseRealTime();
    return 0;
}();

} // namespace
