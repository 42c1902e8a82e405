// The graphic engine side by side with SDL2's software blitter, on the same RGB555 frames.
// Every comparison first checks that both did the same job (both draw once on identical
// frames and the results must agree within the tolerance below); a comparison that fails
// prints no ratio. The engine, SDL2 (its fastest path for the job) and one memcpy of the
// 960,000-byte frame then run in rotated order in the same rounds, and every ratio is the
// median of the per-round ratios, so a busy machine slows all of them alike. The run ends
// in one table: variant, engine, SDL2, ratio, goal, met.
//
//   blit_compare [rounds] [part]   (default 31 rounds; part: only variants containing it)
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/BlitKernels.h"
#include "graphics/GraphicEngine.h"
#include "graphics/PictureCache.h"
#include "plat/LittleEndian.h"

namespace {

constexpr int kFrameW = 800, kFrameH = 600;
constexpr uint16_t kKey = 0x03E0;
constexpr uint8_t kKeyIndex = 0;

// The same-job check: a pixel is drawn when either result moved one of its fields by 2
// or more from the frame both started from; the two results disagree on a pixel when a
// field differs by more than 2 (the engine mixes in 32 levels with its own rounding, SDL2
// in 8-bit alpha). At most 1% of the drawn pixels may disagree, and the mean field
// difference over the drawn pixels may be at most 0.6.
constexpr double kMaxDisagreeing = 0.01, kMaxMeanDifference = 0.6;

void KeepWrites(const void* p) {
    asm volatile("" : : "r"(p) : "memory");
}

// A tile-like picture: opaque body, transparent corners (the key), a translucent shadow
// along the right and bottom edges; the same picture in RGB555 and as palette indices.
struct Art {
    int w = 0, h = 0;
    std::vector<uint16_t> color; // RGB555
    std::vector<uint8_t> alpha;  // 0..255
    std::vector<uint8_t> index;  // kKeyIndex where cut
    std::vector<uint16_t> palette = std::vector<uint16_t>(256);
};

// Sprite: cut corners, opaque body, translucent shadow; Cut: corners only; Opaque: no cut;
// Translucent: cut corners, every other pixel translucent.
enum class Shape { Sprite, Cut, Opaque, Translucent };

Art MakeArt(int w, int h, unsigned seed, Shape shape = Shape::Sprite) {
    std::mt19937 rng(seed);
    const size_t n = static_cast<size_t>(w) * h;
    Art a;
    a.w = w, a.h = h;
    a.color.resize(n), a.alpha.resize(n), a.index.resize(n);
    for (auto& c : a.palette)
        c = static_cast<uint16_t>(rng() & 0x7FFF);
    const int corner = std::max(2, std::min(w, h) / 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const bool cut = shape != Shape::Opaque &&
                             ((x < corner || x >= w - corner) && (y < corner || y >= h - corner));
            const bool shadow = x >= w - 2 || y >= h - 2;
            a.alpha[i] = cut                                                                 ? 0
                         : shape == Shape::Translucent || (shape == Shape::Sprite && shadow) ? 120
                                                                                             : 255;
            a.index[i] = cut ? kKeyIndex : static_cast<uint8_t>(1 + rng() % 255);
            a.color[i] = cut ? kKey : a.palette[a.index[i]];
            if (a.color[i] == kKey && !cut)
                a.color[i] ^= 1;
        }
    for (size_t i = 0; i < n; ++i)
        if (a.index[i] != kKeyIndex && a.palette[a.index[i]] == kKey)
            a.palette[a.index[i]] ^= 1;
    return a;
}

Art Mirrored(const Art& a) {
    Art m = a;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const size_t to = static_cast<size_t>(y) * a.w + x,
                         from = static_cast<size_t>(y) * a.w + (a.w - 1 - x);
            m.color[to] = a.color[from], m.alpha[to] = a.alpha[from], m.index[to] = a.index[from];
        }
    return m;
}

// ARGB4444 keeps four bits a field: the art both sides draw.
Art Quantized4444(Art a) {
    for (auto& c : a.color)
        c = static_cast<uint16_t>(c & 0x7BDE);
    return a;
}

uint16_t To565(uint16_t c555) {
    return static_cast<uint16_t>(((c555 & 0x7FE0) << 1) | (c555 & 0x1F));
}
uint8_t LevelByte(uint8_t a) {
    return static_cast<uint8_t>(a < 8 ? 0 : a >= 248 ? 31 : a >> 3);
}
uint16_t To4444(uint16_t c, uint8_t a) {
    const unsigned nib = a == 0 ? 0 : a == 255 ? 15 : 7;
    return static_cast<uint16_t>((nib << 12) | (((c >> 11) & 15) << 8) | (((c >> 6) & 15) << 4) |
                                 ((c >> 1) & 15));
}

// Built as bytes, then held as the program holds its pictures: a block of its own that the
// engine tracks, as its allocators and package loads leave every record.
struct Record {
    std::vector<uint8_t> bytes;
    std::shared_ptr<GraphicRecord> held;
    const GraphicRecord* rec() const { return held.get(); }
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v) { plat::appendLe16(bytes, v); }
    void u32(uint32_t v) { plat::appendLe32(bytes, v); }
};

Record Header(uint16_t id, const Art& a) {
    Record r;
    r.u16(id);
    r.u16(static_cast<uint16_t>(a.w));
    r.u16(static_cast<uint16_t>(a.h));
    return r;
}

// Checked and converted, as the loaders and service wrappers leave every record.
Record Loaded(Record r) {
    if (!ValidateGraphicRecord(r.bytes.data(), r.bytes.size())) {
        std::fprintf(stderr, "blit_compare: built an invalid record of format %u\n", rd16(r.bytes.data()));
        std::abort();
    }
    auto* block = static_cast<GraphicRecord*>(std::malloc(r.bytes.size()));
    std::memcpy(block, r.bytes.data(), r.bytes.size());
    TrackPicture(block);
    ConvertGraphicTo555(block);
    r.held.reset(block, FreeGraphic);
    return r;
}

void Palette(Record& r, const Art& a) {
    for (uint16_t c : a.palette)
        r.u16(To565(c));
}

Record Plain(const Art& a) {
    Record r = Header(GF_PIC16, a);
    for (uint16_t c : a.color)
        r.u16(To565(c));
    return Loaded(std::move(r));
}
Record Keyed(const Art& a) {
    Record r = Header(GF_PIC16_KEY, a);
    r.u16(To565(kKey));
    for (uint16_t c : a.color)
        r.u16(To565(c));
    return Loaded(std::move(r));
}
Record AlphaPlane(const Art& a) {
    Record r = Header(GF_PIC16_ALPHA, a);
    r.u32(static_cast<uint32_t>(10 + 2 * a.color.size()));
    for (uint16_t c : a.color)
        r.u16(To565(c));
    for (uint8_t v : a.alpha)
        r.u8(LevelByte(v));
    return Loaded(std::move(r));
}
Record Plain8(const Art& a) {
    Record r = Header(GF_PIC8, a);
    Palette(r, a);
    r.bytes.insert(r.bytes.end(), a.index.begin(), a.index.end());
    return Loaded(std::move(r));
}
Record Keyed8(const Art& a) {
    Record r = Header(GF_PIC8_KEY, a);
    r.u8(kKeyIndex);
    r.u8(0);
    Palette(r, a);
    r.bytes.insert(r.bytes.end(), a.index.begin(), a.index.end());
    return Loaded(std::move(r));
}
Record Alpha8(const Art& a) {
    Record r = Header(GF_PIC8_ALPHA, a);
    r.u32(static_cast<uint32_t>(522 + a.index.size()));
    Palette(r, a);
    r.bytes.insert(r.bytes.end(), a.index.begin(), a.index.end());
    for (uint8_t v : a.alpha)
        r.u8(LevelByte(v));
    return Loaded(std::move(r));
}
Record Argb4444(const Art& a) {
    Record r = Header(GF_ARGB4444, a);
    for (size_t i = 0; i < a.color.size(); ++i)
        r.u16(To4444(a.color[i], a.alpha[i]));
    return Loaded(std::move(r));
}

// Through the engine's encoder, as sprite folders become.
Record Rle16(const Art& a) {
    std::vector<uint8_t> bgra(4 * a.color.size());
    for (size_t i = 0; i < a.color.size(); ++i) {
        const uint16_t c = a.color[i];
        bgra[4 * i] = static_cast<uint8_t>((c & 31) << 3);
        bgra[4 * i + 1] = static_cast<uint8_t>(((c >> 5) & 31) << 3);
        bgra[4 * i + 2] = static_cast<uint8_t>(((c >> 10) & 31) << 3);
        bgra[4 * i + 3] = a.alpha[i];
    }
    Record r = Header(GF_PIC16_RLE, a);
    r.u16(To565(kKey));
    r.bytes.resize(8 + MaxRle16Stream(a.w, a.h));
    r.bytes.resize(8 + EncodeRle16(r.bytes.data() + 8, bgra.data(), a.w, a.h));
    return Loaded(std::move(r));
}
// Keyed runs of 64 pixels over the whole picture; the corners hold the key.
Record Rle16Keyed(const Art& a) {
    Record r = Header(GF_PIC16_RLE, a);
    r.u16(To565(kKey));
    for (size_t i = 0; i < a.color.size(); i += 64) {
        const size_t n = std::min<size_t>(64, a.color.size() - i);
        r.u8(static_cast<uint8_t>(RUN_KEYED | (n - 1)));
        for (size_t k = 0; k < n; ++k)
            r.u16(To565(a.color[i + k]));
    }
    return Loaded(std::move(r));
}
Record Rle8Head(const Art& a) {
    Record r = Header(GF_PIC8_RLE, a);
    r.u8(kKeyIndex);
    r.u8(0);
    Palette(r, a);
    return r;
}
Record Rle8Key(const Art& a) {
    Record r = Rle8Head(a);
    const size_t at = r.bytes.size();
    r.bytes.resize(at + MaxRle8Stream(a.w, a.h));
    r.bytes.resize(at + EncodeRle8Key(r.bytes.data() + at, a.index.data(), a.w, a.h, kKeyIndex));
    return Loaded(std::move(r));
}
Record Rle8Alpha(const Art& a) {
    Record r = Rle8Head(a);
    const size_t at = r.bytes.size();
    r.bytes.resize(at + MaxRle8Stream(a.w, a.h));
    r.bytes.resize(at + EncodeRle8Alpha(r.bytes.data() + at, a.index.data(), a.w, a.h, a.alpha.data()));
    return Loaded(std::move(r));
}
// Word runs: skipped corners, literal body, shadow blended.
Record Argb4444Rle(const Art& a) {
    Record r = Header(GF_ARGB4444_RLE, a);
    auto kindOf = [&](size_t i) {
        return a.alpha[i] == 0 ? WORD_RUN_SKIP : a.alpha[i] == 255 ? WORD_RUN_LITERAL : WORD_RUN_BLEND;
    };
    const size_t n = a.color.size();
    for (size_t i = 0; i < n;) {
        const unsigned kind = kindOf(i);
        size_t e = i + 1;
        while (e < n && e - i < 4096 && kindOf(e) == kind)
            ++e;
        r.u16(static_cast<uint16_t>((kind << 12) | (e - i - 1)));
        for (size_t k = i; k < e && kind != WORD_RUN_SKIP; ++k)
            r.u16(kind == WORD_RUN_LITERAL ? To565(a.color[k]) : To4444(a.color[k], a.alpha[k]));
        i = e;
    }
    return Loaded(std::move(r));
}

// What SDL2 is given for a job: its fastest way to the same result.
enum class SdlWork {
    Copy,          // RGB555, no blending
    ColorKey,      // RGB555 with its colour key, run-length accelerated
    SurfaceAlpha,  // RGB555 with alpha mod
    KeyAlpha,      // RGB555, colour key and alpha mod
    PixelAlpha,    // ARGB8888 with per-pixel alpha, run-length accelerated
    PixelAlphaMod, // the same with alpha mod
    Index8,        // INDEX8 with the palette
    Index8Key,     // INDEX8 with the key index, run-length accelerated
    Argb4444,      // ARGB8888 from the 4-bit fields, per-pixel alpha, run-length accelerated
};

uint32_t Argb8888(uint16_t c, uint8_t a) {
    auto f = [](unsigned v) { return (v << 3) | (v >> 2); };
    return (uint32_t{a} << 24) | (f((c >> 10) & 31u) << 16) | (f((c >> 5) & 31u) << 8) | f(c & 31u);
}

class SdlPicture {
public:
    SdlPicture(SdlWork work, const Art& a, uint8_t alpha) {
        switch (work) {
        case SdlWork::PixelAlpha:
        case SdlWork::PixelAlphaMod:
        case SdlWork::Argb4444:
            src_ = SDL_CreateRGBSurfaceWithFormat(0, a.w, a.h, 32, SDL_PIXELFORMAT_ARGB8888);
            for (int y = 0; y < a.h; ++y) {
                auto* row =
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(src_->pixels) + y * src_->pitch);
                for (int x = 0; x < a.w; ++x) {
                    const size_t i = static_cast<size_t>(y) * a.w + x;
                    if (work == SdlWork::Argb4444) {
                        const uint16_t c = a.color[i];
                        auto n4 = [](unsigned v) { return (v << 4) | v; };
                        const unsigned nib = a.alpha[i] == 0 ? 0 : a.alpha[i] == 255 ? 15 : 7;
                        row[x] = (n4(nib) << 24) | (n4((c >> 11) & 15) << 16) | (n4((c >> 6) & 15) << 8) |
                                 n4((c >> 1) & 15);
                    } else {
                        row[x] = Argb8888(a.color[i], a.alpha[i]);
                    }
                }
            }
            SDL_SetSurfaceBlendMode(src_, SDL_BLENDMODE_BLEND);
            if (work == SdlWork::PixelAlphaMod)
                SDL_SetSurfaceAlphaMod(src_, alpha);
            else
                SDL_SetSurfaceRLE(src_, 1);
            break;
        case SdlWork::Index8:
        case SdlWork::Index8Key: {
            src_ = SDL_CreateRGBSurfaceWithFormat(0, a.w, a.h, 8, SDL_PIXELFORMAT_INDEX8);
            SDL_Color colors[256];
            for (int k = 0; k < 256; ++k) {
                const uint32_t c = Argb8888(a.palette[k], 255);
                colors[k] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                             static_cast<uint8_t>(c), 255};
            }
            SDL_SetPaletteColors(src_->format->palette, colors, 0, 256);
            for (int y = 0; y < a.h; ++y)
                std::memcpy(static_cast<uint8_t*>(src_->pixels) + y * src_->pitch, a.index.data() + y * a.w,
                            static_cast<size_t>(a.w));
            SDL_SetSurfaceBlendMode(src_, SDL_BLENDMODE_NONE);
            if (work == SdlWork::Index8Key) {
                SDL_SetColorKey(src_, SDL_TRUE, kKeyIndex);
                SDL_SetSurfaceRLE(src_, 1);
            }
            break;
        }
        default: {
            src_ = SDL_CreateRGBSurfaceWithFormat(0, a.w, a.h, 16, SDL_PIXELFORMAT_RGB555);
            for (int y = 0; y < a.h; ++y)
                std::memcpy(static_cast<uint8_t*>(src_->pixels) + y * src_->pitch, a.color.data() + y * a.w,
                            2 * static_cast<size_t>(a.w));
            const bool mod = work == SdlWork::SurfaceAlpha || work == SdlWork::KeyAlpha;
            SDL_SetSurfaceBlendMode(src_, mod ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            if (work == SdlWork::ColorKey || work == SdlWork::KeyAlpha)
                SDL_SetColorKey(src_, SDL_TRUE, kKey);
            if (mod)
                SDL_SetSurfaceAlphaMod(src_, alpha);
            if (work == SdlWork::ColorKey)
                SDL_SetSurfaceRLE(src_, 1);
            break;
        }
        }
    }
    ~SdlPicture() { SDL_FreeSurface(src_); }
    SdlPicture(const SdlPicture&) = delete;
    SdlPicture& operator=(const SdlPicture&) = delete;
    void Blit(SDL_Surface* dst, int x, int y, int sx = 0, int sy = 0, int w = -1, int h = -1) {
        SDL_Rect from{sx, sy, w < 0 ? src_->w : w, h < 0 ? src_->h : h};
        SDL_Rect to{x, y, from.w, from.h};
        SDL_BlitSurface(src_, &from, dst, &to);
    }

private:
    SDL_Surface* src_ = nullptr;
};

// The frame both sides start from: a fixed noise, so every drawn pixel shows.
const std::vector<uint16_t>& StartFrame() {
    static const std::vector<uint16_t> f = [] {
        std::mt19937 rng(99);
        std::vector<uint16_t> v(static_cast<size_t>(kFrameW) * kFrameH);
        for (auto& p : v)
            p = static_cast<uint16_t>(rng() & 0x7FFF);
        return v;
    }();
    return f;
}

struct Frames {
    std::vector<uint16_t> engine = StartFrame();
    SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 16, SDL_PIXELFORMAT_RGB555);
    Frames() { Reset(); }
    ~Frames() { SDL_FreeSurface(sdl); }
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;
    void Reset() {
        engine = StartFrame();
        for (int y = 0; y < kFrameH; ++y)
            std::memcpy(static_cast<uint8_t*>(sdl->pixels) + y * sdl->pitch,
                        StartFrame().data() + y * kFrameW, 2 * kFrameW);
    }
    uint16_t SdlAt(int x, int y) const {
        return reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(sdl->pixels) +
                                                 y * sdl->pitch)[x];
    }
};

struct Agreement {
    size_t drawn = 0, disagreeing = 0;
    double mean = 0;
    bool ok() const {
        return drawn > 0 && disagreeing <= kMaxDisagreeing * static_cast<double>(drawn) &&
               mean <= kMaxMeanDifference;
    }
};

Agreement Compare(const Frames& f) {
    Agreement g;
    double sum = 0;
    auto field = [](uint16_t p, int k) { return static_cast<int>((p >> (5 * k)) & 31); };
    for (int y = 0; y < kFrameH; ++y)
        for (int x = 0; x < kFrameW; ++x) {
            const size_t i = static_cast<size_t>(y) * kFrameW + x;
            const uint16_t e = f.engine[i], s = f.SdlAt(x, y), b = StartFrame()[i];
            int moved = 0, off = 0, diff = 0;
            for (int k = 0; k < 3; ++k) {
                moved = std::max(
                    {moved, std::abs(field(e, k) - field(b, k)), std::abs(field(s, k) - field(b, k))});
                off = std::max(off, std::abs(field(e, k) - field(s, k)));
                diff += std::abs(field(e, k) - field(s, k));
            }
            if (moved < 2)
                continue;
            ++g.drawn;
            sum += diff / 3.0;
            if (off > 2)
                ++g.disagreeing;
        }
    g.mean = g.drawn ? sum / static_cast<double>(g.drawn) : 0;
    return g;
}

void MemcpyFrame() {
    static std::vector<uint8_t> a(960000, 1), b(960000);
    std::memcpy(b.data(), a.data(), a.size());
    KeepWrites(b.data());
}

// One row of the table. fns[0] is the engine's job, fns[ref] what the ratio divides by
// (SDL2, the unmirrored blit, the piece on its own, or a frame copy); fns[sdl] SDL2's job.
struct Job {
    std::string variant;
    std::string goalText;
    double goal = 1.0;
    std::vector<std::function<void()>> fns;
    size_t ref = 1, sdl = 1;
    std::shared_ptr<void> keep; // pictures and frames the functions use
    std::shared_ptr<Frames> frames;
    std::function<void()> engineOnce, sdlOnce; // the drawings the check compares
};

struct Result {
    double engineUs = 0, sdlUs = 0, ratio = 0;
    Agreement agree;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Result Measure(Job& job, int rounds) {
    Result r;
    job.frames->Reset();
    job.engineOnce();
    job.sdlOnce();
    r.agree = Compare(*job.frames);
    if (!r.agree.ok())
        return r;
    using Clock = std::chrono::steady_clock;
    std::vector<std::function<void()>> fns = job.fns;
    fns.push_back(MemcpyFrame);
    auto batch = [](const std::function<void()>& fn, int reps) {
        const auto t0 = Clock::now();
        for (int i = 0; i < reps; ++i)
            fn();
        return std::chrono::duration<double>(Clock::now() - t0).count() / reps;
    };
    // What is built once (the engine's per-picture forms, SDL2's run-length surfaces) is
    // built before the batches are sized, or a slow first call would leave a batch of one
    // cold call for the whole run.
    for (const auto& fn : fns)
        batch(fn, 4);
    std::vector<int> reps(fns.size(), 1);
    for (size_t f = 0; f < fns.size(); ++f)
        while (batch(fns[f], reps[f]) * reps[f] < 0.004)
            reps[f] *= 2;
    std::vector<double> ratio, eng, sdl;
    std::vector<double> t(fns.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < fns.size(); ++k) {
            const size_t f = (k + static_cast<size_t>(round)) % fns.size();
            t[f] = batch(fns[f], reps[f]);
        }
        ratio.push_back(t[0] / t[job.ref]);
        eng.push_back(t[0]);
        sdl.push_back(t[job.sdl]);
    }
    r.ratio = Median(ratio);
    r.engineUs = Median(eng) * 1e6;
    r.sdlUs = Median(sdl) * 1e6;
    return r;
}

// 150 tiles at their places on the table; the full screen once.
constexpr int kTiles = 150;
int TileX(int i) {
    return 40 + (i % 22) * 33;
}
int TileY(int i) {
    return 30 + (i / 22) * 70;
}

struct Variant {
    const char* name;
    Record (*build)(const Art&);
    uint8_t alpha;
    SdlWork sdl;
    Shape shape = Shape::Sprite;
    bool quantize = false;
};

const Variant kVariants[] = {
    {"plain", Plain, 255, SdlWork::Copy, Shape::Opaque},
    {"colour key", Keyed, 255, SdlWork::ColorKey},
    {"global alpha 128", Plain, 128, SdlWork::SurfaceAlpha, Shape::Opaque},
    {"global alpha 200", Plain, 200, SdlWork::SurfaceAlpha, Shape::Opaque},
    {"colour key + global alpha 200", Keyed, 200, SdlWork::KeyAlpha},
    {"alpha plane", AlphaPlane, 255, SdlWork::PixelAlpha},
    {"alpha plane + global alpha 200", AlphaPlane, 200, SdlWork::PixelAlphaMod},
    {"rle16 sprite", Rle16, 255, SdlWork::PixelAlpha},
    {"rle16 opaque", Rle16, 255, SdlWork::Copy, Shape::Opaque},
    {"rle16 keyed", Rle16Keyed, 255, SdlWork::ColorKey},
    {"rle16 translucent", Rle16, 255, SdlWork::PixelAlpha, Shape::Translucent},
    {"rle16 opaque at alpha 128", Rle16, 128, SdlWork::SurfaceAlpha, Shape::Opaque},
    {"rle16 sprite at alpha 200", Rle16, 200, SdlWork::PixelAlphaMod},
    {"pic8 plain", Plain8, 255, SdlWork::Index8, Shape::Opaque},
    {"pic8 keyed", Keyed8, 255, SdlWork::Index8Key},
    {"pic8 alpha plane", Alpha8, 255, SdlWork::PixelAlpha},
    {"rle8 keyed", Rle8Key, 255, SdlWork::Index8Key},
    {"rle8 alpha", Rle8Alpha, 255, SdlWork::PixelAlpha},
    {"argb4444", Argb4444, 255, SdlWork::Argb4444, Shape::Sprite, true},
    {"argb4444 rle", Argb4444Rle, 255, SdlWork::Argb4444, Shape::Sprite, true},
};

Art ArtOf(const Variant& v, int w, int h, unsigned seed) {
    Art a = MakeArt(w, h, seed, v.shape);
    return v.quantize ? Quantized4444(std::move(a)) : a;
}

// A variant at one size: count copies (1 at full screen). mirrored: the engine draws
// with the mirror flag, SDL2 the picture mirrored beforehand, and the ratio is to the
// engine's unmirrored blit.
Job BlitJob(const Variant& v, int w, int h, bool mirrored) {
    struct Keep {
        Record rec;
        std::unique_ptr<SdlPicture> sdl;
    };
    const Art art = ArtOf(v, w, h, 7);
    auto keep = std::make_shared<Keep>(
        Keep{v.build(art), std::make_unique<SdlPicture>(v.sdl, mirrored ? Mirrored(art) : art, v.alpha)});
    auto frames = std::make_shared<Frames>();
    const int copies = w == kFrameW ? 1 : kTiles;
    const GraphicRecord* rec = keep->rec.rec();
    const uint8_t alpha = v.alpha;
    auto engine = [frames, rec, w, h, copies, alpha](uint8_t flags) {
        return [=] {
            for (int i = 0; i < copies; ++i)
                BltGraphic(rec, frames->engine.data(), kFrameW * 2, copies == 1 ? 0 : TileX(i),
                           copies == 1 ? 0 : TileY(i), 0, 0, w, h, alpha, flags);
            KeepWrites(frames->engine.data());
        };
    };
    SdlPicture* pic = keep->sdl.get();
    auto sdl = [frames, pic, copies] {
        for (int i = 0; i < copies; ++i)
            pic->Blit(frames->sdl, copies == 1 ? 0 : TileX(i), copies == 1 ? 0 : TileY(i));
    };
    Job j;
    char size[48];
    std::snprintf(size, sizeof size, copies == 1 ? " %dx%d" : " %dx%d x%d", w, h, kTiles);
    j.variant = std::string(v.name) + (mirrored ? " mirrored" : "") + size;
    j.keep = keep;
    j.frames = frames;
    j.engineOnce = engine(mirrored ? 1 : 0);
    j.sdlOnce = sdl;
    if (mirrored) {
        j.fns = {engine(1), engine(0), sdl};
        j.ref = 1, j.sdl = 2;
        j.goal = 1.2, j.goalText = "<= 1.2 x unmirrored";
    } else {
        j.fns = {engine(0), sdl};
        j.ref = 1, j.sdl = 1;
        j.goal = 1.0, j.goalText = "<= 1.0 x SDL2";
    }
    return j;
}

// A 32 x 32 piece near the bottom of a W x H run-length picture, against the same
// piece as a picture of its own; SDL2 blits the same source rectangle of its surface.
Job ClippedJob(int W, int H) {
    constexpr int kPiece = 32;
    struct Keep {
        Record whole, piece;
        std::unique_ptr<SdlPicture> sdl;
    };
    const Art art = MakeArt(W, H, 3);
    const int sx = W / 2 - kPiece / 2, sy = H - kPiece - 3;
    Art piece = art;
    piece.w = piece.h = kPiece;
    piece.color.clear(), piece.alpha.clear(), piece.index.clear();
    for (int y = 0; y < kPiece; ++y)
        for (int x = 0; x < kPiece; ++x) {
            const size_t i = static_cast<size_t>(sy + y) * W + sx + x;
            piece.color.push_back(art.color[i]), piece.alpha.push_back(art.alpha[i]),
                piece.index.push_back(art.index[i]);
        }
    auto keep = std::make_shared<Keep>(
        Keep{Rle16(art), Rle16(piece), std::make_unique<SdlPicture>(SdlWork::PixelAlpha, art, 255)});
    auto frames = std::make_shared<Frames>();
    const GraphicRecord *whole = keep->whole.rec(), *alone = keep->piece.rec();
    SdlPicture* pic = keep->sdl.get();
    Job j;
    j.variant = "rle16 32x32 piece of " + std::to_string(W) + "x" + std::to_string(H);
    j.keep = keep;
    j.frames = frames;
    j.engineOnce = [=] {
        BltGraphic(whole, frames->engine.data(), kFrameW * 2, 100, 100, sx, sy, kPiece, kPiece, 255, 0);
    };
    j.sdlOnce = [=] { pic->Blit(frames->sdl, 100, 100, sx, sy, kPiece, kPiece); };
    auto many = [](std::function<void()> one) {
        return [one] {
            for (int i = 0; i < 100; ++i)
                one();
        };
    };
    j.fns = {many(j.engineOnce), many([=] {
                 BltGraphic(alone, frames->engine.data(), kFrameW * 2, 100, 100, 0, 0, kPiece, kPiece, 255,
                            0);
             }),
             many(j.sdlOnce)};
    j.ref = 1, j.sdl = 2;
    j.goal = 2.0, j.goalText = "<= 2 x piece alone";
    return j;
}

// A table frame as layers drawn in order; each layer is drawn by both sides. Built so
// that more layers (the generated scene's own pictures) can be added as they come.
struct Layer {
    Record rec;
    std::unique_ptr<SdlPicture> sdl;
    int x, y;
    uint8_t alpha, flags;
};

struct Scene {
    std::vector<Layer> layers;
    void Add(Record (*build)(const Art&), SdlWork work, const Art& art, int x, int y, uint8_t alpha,
             uint8_t flags) {
        layers.push_back({build(art),
                          std::make_unique<SdlPicture>(work, flags & 1 ? Mirrored(art) : art, alpha), x, y,
                          alpha, flags});
    }
};

enum class TileKind { Typical, Alpha200, Translucent };

// Background, felt and bar, then 150 tiles of 30 x 45 from 8 pictures.
std::shared_ptr<Scene> TableScene(TileKind kind) {
    auto s = std::make_shared<Scene>();
    s->Add(Plain, SdlWork::Copy, MakeArt(kFrameW, kFrameH, 1, Shape::Opaque), 0, 0, 255, 0);
    s->Add(Rle16, SdlWork::ColorKey, MakeArt(640, 440, 2, Shape::Cut), 80, 60, 255, 0);
    s->Add(AlphaPlane, SdlWork::PixelAlpha, MakeArt(kFrameW, 40, 4, Shape::Translucent), 0, kFrameH - 40, 255,
           0);
    std::vector<Art> arts;
    for (unsigned k = 0; k < 8; ++k)
        arts.push_back(
            MakeArt(30, 45, 10 + k, kind == TileKind::Translucent ? Shape::Translucent : Shape::Sprite));
    for (int i = 0; i < kTiles; ++i) {
        const Art& a = arts[static_cast<size_t>(i) % arts.size()];
        if (kind == TileKind::Alpha200)
            s->Add(Rle16, SdlWork::PixelAlphaMod, a, TileX(i), TileY(i), 200, 0);
        else
            s->Add(Rle16, SdlWork::PixelAlpha, a, TileX(i), TileY(i), 255, static_cast<uint8_t>(i & 1));
    }
    return s;
}

Job FrameJob(const char* name, TileKind kind, double goal) {
    auto scene = TableScene(kind);
    auto frames = std::make_shared<Frames>();
    Job j;
    j.variant = name;
    j.keep = scene;
    j.frames = frames;
    j.engineOnce = [scene, frames] {
        for (const Layer& l : scene->layers)
            BltGraphic(l.rec.rec(), frames->engine.data(), kFrameW * 2, l.x, l.y, 0, 0,
                       GetGraphicWidth(l.rec.rec()), GetGraphicHeight(l.rec.rec()), l.alpha, l.flags);
        KeepWrites(frames->engine.data());
    };
    j.sdlOnce = [scene, frames] {
        for (const Layer& l : scene->layers)
            l.sdl->Blit(frames->sdl, l.x, l.y);
    };
    j.fns = {j.engineOnce, MemcpyFrame, j.sdlOnce};
    j.ref = 1, j.sdl = 2;
    j.goal = goal;
    char text[48];
    std::snprintf(text, sizeof text, "<= %g frame copies", goal);
    j.goalText = text;
    return j;
}

std::vector<Job> AllJobs() {
    std::vector<Job> jobs;
    for (const Variant& v : kVariants)
        jobs.push_back(BlitJob(v, 30, 45, false));
    for (const Variant& v : kVariants)
        jobs.push_back(BlitJob(v, kFrameW, kFrameH, false));
    jobs.push_back(BlitJob(kVariants[7], 32, 48, false));
    for (const Variant& v : kVariants)
        jobs.push_back(BlitJob(v, 30, 45, true));
    for (int side : {64, 256, 1024, 2048})
        jobs.push_back(ClippedJob(side, side));
    jobs.push_back(FrameJob("table frame: typical", TileKind::Typical, 10));
    jobs.push_back(FrameJob("table frame: tiles at alpha 200", TileKind::Alpha200, 14));
    jobs.push_back(FrameJob("table frame: translucent tiles", TileKind::Translucent, 16));
    return jobs;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 31;
    const std::string part = argc > 2 ? argv[2] : "";
    EngineInit();
    // Wake the core up before the first round counts.
    for (const auto t0 = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(300);)
        MemcpyFrame();
    std::printf("kernels %s, %d rounds; check: at most %.0f%% of drawn pixels off by more than 2, mean field "
                "difference at most %.1f\n\n",
                BlitKernelName(ActiveBlitKernels()), rounds, 100 * kMaxDisagreeing, kMaxMeanDifference);
    std::printf("| variant | engine us | SDL2 us | ratio | goal | met |\n|---|---|---|---|---|---|\n");
    int met = 0, missed = 0, refused = 0;
    for (Job& job : AllJobs()) {
        if (job.variant.find(part) == std::string::npos)
            continue;
        const Result r = Measure(job, rounds);
        if (!r.agree.ok()) {
            ++refused;
            std::printf("| %s | - | - | refused: %zu of %zu drawn pixels differ, mean %.2f | %s | no |\n",
                        job.variant.c_str(), r.agree.disagreeing, r.agree.drawn, r.agree.mean,
                        job.goalText.c_str());
            continue;
        }
        const bool ok = r.ratio <= job.goal;
        ok ? ++met : ++missed;
        std::printf("| %s | %.1f | %.1f | %.3f | %s | %s |\n", job.variant.c_str(), r.engineUs, r.sdlUs,
                    r.ratio, job.goalText.c_str(), ok ? "yes" : "no");
        std::fflush(stdout);
    }
    std::printf("\n%d met, %d missed, %d refused\n", met, missed, refused);
    return 0;
}
