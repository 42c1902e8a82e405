// Blits of the graphic engine: opaque, keyed, global-alpha, per-pixel-alpha and run-length
// pictures at sprite size (32 x 48) and full screen (800 x 600), and a table frame of
// 150 tile sprites. Each case reports its time as a multiple of one memcpy of the
// 960,000-byte frame ("x_memcpy") and, where SDL2 can do the same work, of SDL2's own
// software blit on RGB555 surfaces ("x_sdl"; below 1 is faster than SDL2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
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

struct Record {
    std::vector<uint8_t> bytes;
    const GraphicRecord* rec() const { return reinterpret_cast<const GraphicRecord*>(bytes.data()); }
    GraphicRecord* rec() { return reinterpret_cast<GraphicRecord*>(bytes.data()); }
};

// A tile-like picture: opaque body, transparent corners (the key), a translucent shadow
// along the right and bottom edges.
struct Art {
    int w, h;
    std::vector<uint16_t> color; // RGB555
    std::vector<uint8_t> alpha;  // 0..255
};

Art MakeArt(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    Art a{w, h, std::vector<uint16_t>(static_cast<size_t>(w) * h),
          std::vector<uint8_t>(static_cast<size_t>(w) * h)};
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
        }
    return a;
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

Record Plain(const Art& a) {
    Record r = Header(GF_PIC16, a.w, a.h);
    for (uint16_t c : a.color)
        Put16(r, c);
    return r;
}

Record Keyed(const Art& a) {
    Record r = Header(GF_PIC16_KEY, a.w, a.h);
    Put16(r, kKey);
    for (uint16_t c : a.color)
        Put16(r, c);
    return r;
}

Record AlphaPlane(const Art& a) {
    Record r = Header(GF_PIC16_ALPHA, a.w, a.h);
    r.bytes.resize(10);
    wr32(r.bytes.data() + 6, static_cast<uint32_t>(10 + 2 * a.color.size()));
    for (uint16_t c : a.color)
        Put16(r, c);
    for (uint8_t v : a.alpha)
        r.bytes.push_back(static_cast<uint8_t>(v < 8 ? 0 : v >= 248 ? 31 : v >> 3));
    return r;
}

Record Rle16(const Art& a) {
    std::vector<uint8_t> bgra(4 * a.color.size());
    for (size_t i = 0; i < a.color.size(); ++i) {
        const uint16_t c = a.color[i];
        bgra[4 * i] = static_cast<uint8_t>((c & 31) << 3);
        bgra[4 * i + 1] = static_cast<uint8_t>(((c >> 5) & 31) << 3);
        bgra[4 * i + 2] = static_cast<uint8_t>(((c >> 10) & 31) << 3);
        bgra[4 * i + 3] = a.alpha[i];
    }
    Record r = Header(GF_PIC16_RLE, a.w, a.h);
    Put16(r, kKey);
    r.bytes.resize(8 + MaxRle16Stream(a.w, a.h));
    r.bytes.resize(8 + EncodeRle16(r.bytes.data() + 8, bgra.data(), a.w, a.h));
    ConvertGraphicTo555(r.rec());
    return r;
}

struct Frame {
    std::vector<uint16_t> px = std::vector<uint16_t>(static_cast<size_t>(kFrameW) * kFrameH, 0x1234);
};

// Seconds per call of fn, the best of a few timed batches.
double TimePerCall(const std::function<void()>& fn) {
    using Clock = std::chrono::steady_clock;
    int reps = 1;
    for (;;) {
        const auto t0 = Clock::now();
        for (int i = 0; i < reps; ++i)
            fn();
        if (std::chrono::duration<double>(Clock::now() - t0).count() > 0.01)
            break;
        reps *= 2;
    }
    double best = 1e9;
    for (int k = 0; k < 5; ++k) {
        const auto t0 = Clock::now();
        for (int i = 0; i < reps; ++i)
            fn();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count() / reps);
    }
    return best;
}

double MemcpySeconds() {
    static const double s = [] {
        static std::vector<uint8_t> a(960000, 1), b(960000);
        return TimePerCall([] {
            std::memcpy(b.data(), a.data(), a.size());
            benchmark::DoNotOptimize(b.data());
        });
    }();
    return s;
}

void Report(benchmark::State& state, double sdlSeconds) {
    using benchmark::Counter;
    const double iters = static_cast<double>(state.iterations());
    state.counters["x_memcpy"] = Counter(iters * MemcpySeconds(), Counter::kIsRate | Counter::kInvert);
    if (sdlSeconds > 0)
        state.counters["x_sdl"] = Counter(iters * sdlSeconds, Counter::kIsRate | Counter::kInvert);
}

enum class Kind { Opaque, Keyed, Global, PerPixel, Rle16 };

#ifdef TILEHALL_BENCH_SDL
// The same work with SDL2's software blitter: opaque, colour key, per-surface alpha.
double SdlSeconds(Kind kind, const Art& a, int copies) {
    if (kind == Kind::PerPixel || kind == Kind::Rle16)
        return 0; // SDL2 has no 16-bit source with its own alpha plane
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, a.w, a.h, 16, SDL_PIXELFORMAT_RGB555);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 16, SDL_PIXELFORMAT_RGB555);
    for (int y = 0; y < a.h; ++y)
        std::memcpy(static_cast<uint8_t*>(src->pixels) + y * src->pitch, a.color.data() + y * a.w, 2 * a.w);
    SDL_SetSurfaceBlendMode(src, kind == Kind::Global ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (kind == Kind::Keyed)
        SDL_SetColorKey(src, SDL_TRUE, kKey);
    if (kind == Kind::Global)
        SDL_SetSurfaceAlphaMod(src, 128);
    const double s = TimePerCall([&] {
        for (int i = 0; i < copies; ++i) {
            SDL_Rect r{(i * 37) % (kFrameW - a.w + 1), (i * 53) % (kFrameH - a.h + 1), a.w, a.h};
            SDL_BlitSurface(src, nullptr, dst, &r);
        }
    });
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    return s;
}
#else
double SdlSeconds(Kind, const Art&, int) {
    return 0;
}
#endif

Record Build(Kind kind, const Art& a) {
    switch (kind) {
    case Kind::Opaque:
    case Kind::Global:
        return Plain(a);
    case Kind::Keyed:
        return Keyed(a);
    case Kind::PerPixel:
        return AlphaPlane(a);
    default:
        return Rle16(a);
    }
}

// Sprites are drawn 100 times per iteration at spread positions; the full screen once.
void BM_Blit(benchmark::State& state, Kind kind, int w, int h) {
    const Art art = MakeArt(w, h, 7);
    const Record r = Build(kind, art);
    const int copies = w == kFrameW ? 1 : 100;
    const uint8_t alpha = kind == Kind::Global ? 128 : 255;
    Frame f;
    const double sdl = SdlSeconds(kind, art, copies);
    for (auto _ : state) {
        for (int i = 0; i < copies; ++i)
            BltGraphic(r.rec(), f.px.data(), kFrameW * 2, (i * 37) % (kFrameW - w + 1),
                       (i * 53) % (kFrameH - h + 1), 0, 0, w, h, alpha, 0);
        benchmark::DoNotOptimize(f.px.data());
    }
    Report(state, sdl);
}

// A table frame: the background, then 150 tile sprites with alpha edges.
void BM_TableFrame(benchmark::State& state) {
    const Record background = Plain(MakeArt(kFrameW, kFrameH, 1));
    std::vector<Record> tiles;
    for (unsigned k = 0; k < 8; ++k)
        tiles.push_back(Rle16(MakeArt(32, 48, 10 + k)));
    Frame f;
    for (auto _ : state) {
        BltGraphic(background.rec(), f.px.data(), kFrameW * 2, 0, 0, 0, 0, kFrameW, kFrameH, 255, 0);
        for (int i = 0; i < 150; ++i) {
            const int x = 40 + (i % 22) * 33, y = 30 + (i / 22) * 70;
            BltGraphic(tiles[i % tiles.size()].rec(), f.px.data(), kFrameW * 2, x, y, 0, 0, 32, 48, 255,
                       static_cast<uint8_t>(i & 3));
        }
        benchmark::DoNotOptimize(f.px.data());
    }
    Report(state, 0);
}

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint8_t> a(960000, 1), b(960000);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
    }
    Report(state, 0);
}

const struct {
    const char* name;
    Kind kind;
} kKinds[] = {{"opaque", Kind::Opaque},
              {"keyed", Kind::Keyed},
              {"global_alpha", Kind::Global},
              {"pixel_alpha", Kind::PerPixel},
              {"rle16", Kind::Rle16}};

const int kRegistered = [] {
    EngineInit();
    for (const auto& k : kKinds) {
        benchmark::RegisterBenchmark((std::string("Blit/") + k.name + "/32x48x100").c_str(), BM_Blit, k.kind,
                                     32, 48)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("Blit/") + k.name + "/800x600").c_str(), BM_Blit, k.kind,
                                     kFrameW, kFrameH)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("Blit/table_frame/150_tiles", BM_TableFrame)->UseRealTime();
    benchmark::RegisterBenchmark("Memcpy/frame_960000", BM_MemcpyFrame)->UseRealTime();
    return 0;
}();

} // namespace
