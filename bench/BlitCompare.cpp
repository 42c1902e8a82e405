// The graphic engine side by side with SDL2's software blitter, on the same RGB555 frames.
// Every comparison first checks that both did the same job (both draw once on identical
// frames and the results must agree within the tolerance below); a comparison that fails
// prints no ratio. The engine, SDL2 (its fastest path for the job) and one memcpy of the
// 960,000-byte frame then run in rotated order in the same rounds, both sides drawing on one
// frame, and every ratio is the median of the per-round ratios, so a busy machine slows all
// of them alike. The run ends in one table: variant, engine, SDL2, a second SDL2 path where
// one is worth seeing (INDEX8 beside the palette rows' RGB555, alpha mod beside pre-scaled
// alpha), ratio, goal, met; and a summary with the processor and the kernel set that ran.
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
#include "graphics/PictureBuilders.h"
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
    None,             // no second SDL2 path for the row
    Copy,             // RGB555, no blending
    ColorKey,         // RGB555 with its colour key, run-length accelerated
    SurfaceAlpha,     // RGB555 with alpha mod
    KeyAlpha,         // RGB555, colour key and alpha mod, run-length accelerated
    PixelAlpha,       // ARGB8888 with per-pixel alpha, run-length accelerated
    PixelAlphaMod,    // the same with alpha mod
    PixelAlphaScaled, // ARGB8888 whose alpha is scaled by the global alpha once, run-length accelerated
    Index8,           // INDEX8 with the palette
    Index8Key,        // INDEX8 with the key index, run-length accelerated
    Argb4444,         // ARGB8888 of the engine's ARGB4444 colours and levels, run-length accelerated
    Argb4444Cut,      // the same with alpha nibble 0 not drawn, as word runs skip it
};

// The alpha byte SDL2 is given for an ARGB4444 alpha nibble: the engine's level 2n + 1 as the
// byte it maps to that level (level << 3), 15 opaque; cut: nibble 0 not drawn.
uint8_t Alpha4444(unsigned nib, bool cut) {
    return static_cast<uint8_t>(nib == 15 ? 255 : nib == 0 && cut ? 0 : (2 * nib + 1) << 3);
}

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
        case SdlWork::PixelAlphaScaled:
        case SdlWork::Argb4444:
        case SdlWork::Argb4444Cut:
            src_ = SDL_CreateRGBSurfaceWithFormat(0, a.w, a.h, 32, SDL_PIXELFORMAT_ARGB8888);
            for (int y = 0; y < a.h; ++y) {
                auto* row =
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(src_->pixels) + y * src_->pitch);
                for (int x = 0; x < a.w; ++x) {
                    const size_t i = static_cast<size_t>(y) * a.w + x;
                    if (work == SdlWork::Argb4444 || work == SdlWork::Argb4444Cut) {
                        // The colour as Color4444Table gives it (the art's fields are even).
                        const unsigned nib = To4444(a.color[i], a.alpha[i]) >> 12;
                        row[x] = Argb8888(a.color[i], Alpha4444(nib, work == SdlWork::Argb4444Cut));
                    } else if (work == SdlWork::PixelAlphaScaled) {
                        row[x] = Argb8888(a.color[i], static_cast<uint8_t>((a.alpha[i] * alpha + 127) / 255));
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
            if (work == SdlWork::ColorKey || work == SdlWork::KeyAlpha)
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
        timing = false;
        engine = StartFrame();
        for (int y = 0; y < kFrameH; ++y)
            std::memcpy(static_cast<uint8_t*>(sdl->pixels) + y * sdl->pitch,
                        StartFrame().data() + y * kFrameW, 2 * kFrameW);
    }
    // Where the engine draws: its own frame for the check, SDL2's while timed, so both sides
    // draw on the same memory (two frames of their own sit on different pages, which hit the
    // caches differently from process to process and moved the ratios of memory-bound rows).
    bool timing = false;
    uint16_t* Target() { return timing ? static_cast<uint16_t*>(sdl->pixels) : engine.data(); }
    int Pitch() const { return timing ? sdl->pitch : kFrameW * 2; }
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
    size_t other = 0;           // fns[other]: a second SDL2 path shown beside, when not 0
    std::string otherName;      // what that path is
    std::shared_ptr<void> keep; // pictures and frames the functions use
    std::shared_ptr<Frames> frames;
    std::function<void()> engineOnce, sdlOnce; // the drawings the check compares
};

struct Result {
    double engineUs = 0, sdlUs = 0, otherUs = 0, ratio = 0;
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
    job.frames->timing = true;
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
    std::vector<double> ratio, eng, sdl, other;
    std::vector<double> t(fns.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < fns.size(); ++k) {
            const size_t f = (k + static_cast<size_t>(round)) % fns.size();
            t[f] = batch(fns[f], reps[f]);
        }
        ratio.push_back(t[0] / t[job.ref]);
        eng.push_back(t[0]);
        sdl.push_back(t[job.sdl]);
        if (job.other)
            other.push_back(t[job.other]);
    }
    r.ratio = Median(ratio);
    r.engineUs = Median(eng) * 1e6;
    r.sdlUs = Median(sdl) * 1e6;
    r.otherUs = other.empty() ? 0 : Median(other) * 1e6;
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
    SdlWork other = SdlWork::None; // shown beside SDL2's fastest path
};

const char* OtherName(SdlWork work) {
    switch (work) {
    case SdlWork::Index8:
    case SdlWork::Index8Key:
        return "INDEX8";
    case SdlWork::PixelAlphaMod:
        return "alpha mod";
    case SdlWork::PixelAlpha:
        return "ARGB8888";
    case SdlWork::Argb4444Cut:
        return "nibble 0 undrawn";
    default:
        return "";
    }
}

const Variant kVariants[] = {
    {"plain", Plain, 255, SdlWork::Copy, Shape::Opaque},
    {"colour key", Keyed, 255, SdlWork::ColorKey},
    {"global alpha 128", Plain, 128, SdlWork::SurfaceAlpha, Shape::Opaque},
    {"global alpha 200", Plain, 200, SdlWork::SurfaceAlpha, Shape::Opaque},
    {"colour key + global alpha 200", Keyed, 200, SdlWork::KeyAlpha},
    {"alpha plane", AlphaPlane, 255, SdlWork::PixelAlpha},
    {"alpha plane + global alpha 200", AlphaPlane, 200, SdlWork::PixelAlphaScaled, Shape::Sprite, false,
     SdlWork::PixelAlphaMod},
    {"rle16 sprite", Rle16, 255, SdlWork::PixelAlpha},
    {"rle16 opaque", Rle16, 255, SdlWork::Copy, Shape::Opaque},
    {"rle16 keyed", Rle16Keyed, 255, SdlWork::ColorKey},
    {"rle16 translucent", Rle16, 255, SdlWork::PixelAlpha, Shape::Translucent},
    {"rle16 opaque at alpha 128", Rle16, 128, SdlWork::SurfaceAlpha, Shape::Opaque},
    {"rle16 sprite at alpha 200", Rle16, 200, SdlWork::PixelAlphaScaled, Shape::Sprite, false,
     SdlWork::PixelAlphaMod},
    // The palette formats against SDL2 surfaces converted to RGB555 once, as the engine
    // keeps their colours; INDEX8 beside.
    {"pic8 plain", Plain8, 255, SdlWork::Copy, Shape::Opaque, false, SdlWork::Index8},
    {"pic8 keyed", Keyed8, 255, SdlWork::ColorKey, Shape::Sprite, false, SdlWork::Index8Key},
    {"pic8 alpha plane", Alpha8, 255, SdlWork::PixelAlpha},
    {"rle8 keyed", Rle8Key, 255, SdlWork::ColorKey, Shape::Sprite, false, SdlWork::Index8Key},
    {"rle8 alpha", Rle8Alpha, 255, SdlWork::PixelAlpha},
    // Format 14 draws alpha nibble 0 at level 1, so SDL2 draws it at alpha 8; leaving it
    // undrawn is beside. The word runs' encoder here skips those pixels (kind 0).
    {"argb4444", Argb4444, 255, SdlWork::Argb4444, Shape::Sprite, true, SdlWork::Argb4444Cut},
    {"argb4444 rle", Argb4444Rle, 255, SdlWork::Argb4444Cut, Shape::Sprite, true},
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
        std::unique_ptr<SdlPicture> sdl, other;
    };
    const Art art = ArtOf(v, w, h, 7);
    auto keep = std::make_shared<Keep>(Keep{
        v.build(art), std::make_unique<SdlPicture>(v.sdl, mirrored ? Mirrored(art) : art, v.alpha), nullptr});
    if (v.other != SdlWork::None && !mirrored)
        keep->other = std::make_unique<SdlPicture>(v.other, art, v.alpha);
    auto frames = std::make_shared<Frames>();
    const int copies = w == kFrameW ? 1 : kTiles;
    const GraphicRecord* rec = keep->rec.rec();
    const uint8_t alpha = v.alpha;
    auto engine = [frames, rec, w, h, copies, alpha](uint8_t flags) {
        return [=] {
            uint16_t* to = frames->Target();
            const int pitch = frames->Pitch();
            for (int i = 0; i < copies; ++i)
                BltGraphic(rec, to, pitch, copies == 1 ? 0 : TileX(i), copies == 1 ? 0 : TileY(i), 0, 0, w, h,
                           alpha, flags);
            KeepWrites(to);
        };
    };
    auto sdlOf = [frames, copies](SdlPicture* pic) {
        return [frames, pic, copies] {
            for (int i = 0; i < copies; ++i)
                pic->Blit(frames->sdl, copies == 1 ? 0 : TileX(i), copies == 1 ? 0 : TileY(i));
        };
    };
    auto sdl = sdlOf(keep->sdl.get());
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
        // Tiles with the translucent shadow along their edges, drawn whole: the shadow
        // rows.
        const bool shadow =
            copies == kTiles && v.shape == Shape::Sprite && v.alpha == 255 &&
            (v.sdl == SdlWork::PixelAlpha || v.sdl == SdlWork::Argb4444 || v.sdl == SdlWork::Argb4444Cut);
        j.goal = shadow ? 1.2 : 1.0;
        j.goalText = shadow ? "<= 1.2 x SDL2 (shadow)" : "<= 1.0 x SDL2";
        if (keep->other) {
            j.fns.push_back(sdlOf(keep->other.get()));
            j.other = 2, j.otherName = OtherName(v.other);
        }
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
        BltGraphic(whole, frames->Target(), frames->Pitch(), 100, 100, sx, sy, kPiece, kPiece, 255, 0);
    };
    j.sdlOnce = [=] { pic->Blit(frames->sdl, 100, 100, sx, sy, kPiece, kPiece); };
    auto many = [](std::function<void()> one) {
        return [one] {
            for (int i = 0; i < 100; ++i)
                one();
        };
    };
    j.fns = {many(j.engineOnce), many([=] {
                 BltGraphic(alone, frames->Target(), frames->Pitch(), 100, 100, 0, 0, kPiece, kPiece, 255, 0);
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

// The generated tile pictures as the game loads them: the discard places' faces (24 x
// 32, palette BMP and the place's alpha BMP, whose alpha is binary) through the same
// builder the game's picture loads use.
struct Bmp8File {
    int w = 0, h = 0;
    std::vector<uint8_t> index;    // top row first
    std::vector<uint32_t> palette; // 0x00RRGGBB
};

bool ReadBmp8(const std::string& path, Bmp8File* out) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f)
        return false;
    std::vector<uint8_t> b;
    uint8_t chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0;)
        b.insert(b.end(), chunk, chunk + n);
    auto u32 = [&](size_t at) { return at + 4 <= b.size() ? plat::readLe32(b.data() + at) : 0u; };
    auto u16 = [&](size_t at) { return at + 2 <= b.size() ? plat::readLe16(b.data() + at) : 0u; };
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || u16(28) != 8)
        return false;
    const size_t offset = u32(10), header = u32(14);
    const int w = static_cast<int>(u32(18)), rawH = static_cast<int>(u32(22));
    const int h = std::abs(rawH);
    const size_t stride = (static_cast<size_t>(w) + 3) & ~size_t{3};
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || offset + stride * h > b.size() ||
        14 + header + 1024 > offset)
        return false;
    out->w = w, out->h = h;
    out->palette.resize(256);
    for (int k = 0; k < 256; ++k)
        out->palette[k] = u32(14 + header + 4 * static_cast<size_t>(k)) & 0xFFFFFFu;
    out->index.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const size_t from = offset + stride * static_cast<size_t>(rawH > 0 ? h - 1 - y : y);
        std::memcpy(out->index.data() + static_cast<size_t>(y) * w, b.data() + from, static_cast<size_t>(w));
    }
    return true;
}

struct GameTile {
    std::string picture, alpha; // the files
    Art art;                    // the same picture for SDL2
};

uint16_t Rgb555(uint32_t rgb) {
    return static_cast<uint16_t>((((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31));
}

// The 34 faces of one discard place, or none when the data set is not there.
std::vector<GameTile> GameTiles() {
    const std::string folder = std::string(TILEHALL_RUN_DIR) + "/table/Data/Regular/discard/discard01/";
    std::vector<GameTile> tiles;
    Bmp8File mask;
    if (!ReadBmp8(folder + "discard01a.bmp", &mask))
        return tiles;
    for (int kind = 1; kind <= 34; ++kind) {
        char name[16];
        std::snprintf(name, sizeof name, "tile%02d.bmp", kind);
        GameTile t{folder + name, folder + "discard01a.bmp", {}};
        Bmp8File pic;
        if (!ReadBmp8(t.picture, &pic) || pic.w != mask.w || pic.h != mask.h)
            return {};
        Art& a = t.art;
        a.w = pic.w, a.h = pic.h;
        for (int k = 0; k < 256; ++k)
            a.palette[k] = Rgb555(pic.palette[k]);
        for (size_t i = 0; i < pic.index.size(); ++i) {
            // As the builder reads it: the blue of the alpha file's palette entry.
            const unsigned level = (mask.palette[mask.index[i]] & 0xFF) >> 3;
            const uint8_t alpha = level >= 31 ? 255 : static_cast<uint8_t>(level << 3);
            uint16_t c = alpha ? a.palette[pic.index[i]] : kKey;
            if (alpha && c == kKey)
                c ^= 1;
            a.index.push_back(alpha ? pic.index[i] : kKeyIndex);
            a.alpha.push_back(alpha);
            a.color.push_back(c);
        }
        tiles.push_back(std::move(t));
    }
    return tiles;
}

// The same face with a translucent shadow on its right edge: the last two drawn pixels
// of every row at alpha 120.
Art WithRightShadow(Art a) {
    for (int y = 0; y < a.h; ++y) {
        int marked = 0;
        for (int x = a.w - 1; x >= 0 && marked < 2; --x) {
            const size_t i = static_cast<size_t>(y) * a.w + x;
            if (a.alpha[i] == 0)
                continue;
            a.alpha[i] = 120;
            ++marked;
        }
    }
    return a;
}

Record HeldRecord(GraphicRecord* block) {
    Record r;
    TrackPicture(block);
    ConvertGraphicTo555(block);
    r.held.reset(block, FreeGraphic);
    return r;
}

// 150 game tiles, kind after kind, at their places; shadow: with the right-edge shadow,
// built by the engine's encoder from the same indices. SDL2: colour key without the
// shadow (ARGB8888 run-length beside), ARGB8888 run-length with it.
Job GameTileJob(const std::vector<GameTile>& tiles, bool shadow) {
    struct Keep {
        std::vector<Record> recs;
        std::vector<std::unique_ptr<SdlPicture>> sdl, other;
    };
    auto keep = std::make_shared<Keep>();
    for (const GameTile& t : tiles) {
        if (shadow) {
            const Art a = WithRightShadow(t.art);
            keep->recs.push_back(Rle8Alpha(a));
            keep->sdl.push_back(std::make_unique<SdlPicture>(SdlWork::PixelAlpha, a, 255));
        } else {
            GraphicRecord* block =
                Bmp8AlphaToVov8(t.picture.c_str(), t.alpha.c_str(), 0, nullptr, nullptr, nullptr);
            if (!block) {
                std::fprintf(stderr, "blit_compare: %s would not load\n", t.picture.c_str());
                std::abort();
            }
            keep->recs.push_back(HeldRecord(block));
            keep->sdl.push_back(std::make_unique<SdlPicture>(SdlWork::ColorKey, t.art, 255));
            keep->other.push_back(std::make_unique<SdlPicture>(SdlWork::PixelAlpha, t.art, 255));
        }
    }
    auto frames = std::make_shared<Frames>();
    const int w = tiles[0].art.w, h = tiles[0].art.h;
    Keep* k = keep.get();
    auto engine = [frames, k, w, h] {
        uint16_t* to = frames->Target();
        const int pitch = frames->Pitch();
        for (int i = 0; i < kTiles; ++i)
            BltGraphic(k->recs[static_cast<size_t>(i) % k->recs.size()].rec(), to, pitch, TileX(i), TileY(i),
                       0, 0, w, h, 255, 0);
        KeepWrites(to);
    };
    auto sdlOf = [frames](const std::vector<std::unique_ptr<SdlPicture>>& pics) {
        return [frames, &pics] {
            for (int i = 0; i < kTiles; ++i)
                pics[static_cast<size_t>(i) % pics.size()]->Blit(frames->sdl, TileX(i), TileY(i));
        };
    };
    Job j;
    char size[48];
    std::snprintf(size, sizeof size, " %dx%d x%d", w, h, kTiles);
    j.variant = std::string(shadow ? "game tiles + right shadow" : "game tiles") + size;
    j.keep = keep;
    j.frames = frames;
    j.engineOnce = engine;
    j.sdlOnce = sdlOf(k->sdl);
    j.fns = {engine, j.sdlOnce};
    j.ref = 1, j.sdl = 1;
    if (!shadow) {
        j.fns.push_back(sdlOf(k->other));
        j.other = 2, j.otherName = "ARGB8888";
    }
    j.goal = shadow ? 1.2 : 1.0;
    j.goalText = shadow ? "<= 1.2 x SDL2 (shadow)" : "<= 1.0 x SDL2";
    return j;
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
            BltGraphic(l.rec.rec(), frames->Target(), frames->Pitch(), l.x, l.y, 0, 0,
                       GetGraphicWidth(l.rec.rec()), GetGraphicHeight(l.rec.rec()), l.alpha, l.flags);
        KeepWrites(frames->Target());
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
    if (const std::vector<GameTile> tiles = GameTiles(); !tiles.empty()) {
        jobs.push_back(GameTileJob(tiles, false));
        jobs.push_back(GameTileJob(tiles, true));
    } else {
        std::fprintf(stderr,
                     "blit_compare: no generated tile pictures under %s: the game tile rows are left out\n",
                     TILEHALL_RUN_DIR);
    }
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

// The processor the run was taken on, as the kernel names it.
std::string CpuModel() {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen("/proc/cpuinfo", "r"), std::fclose);
    char line[512];
    while (f && std::fgets(line, sizeof line, f.get()))
        if (std::strncmp(line, "model name", 10) == 0)
            if (const char* colon = std::strchr(line, ':')) {
                std::string model(colon + 1);
                model.erase(0, model.find_first_not_of(" \t"));
                model.erase(model.find_last_not_of(" \t\n") + 1);
                return model;
            }
    return "unknown";
}

} // namespace

int main(int argc, char** argv) {
    // --kernels=sse2 (or avx2) anywhere on the line runs that set, as TILEHALL_BLIT_KERNELS does;
    // the other arguments are the rounds and the part of a variant name.
    std::vector<const char*> args;
    const char* kernels = nullptr;
    for (int i = 1; i < argc; ++i)
        std::strncmp(argv[i], "--kernels=", 10) == 0 ? void(kernels = argv[i] + 10) : args.push_back(argv[i]);
    if (kernels) {
        const bool sse2 = std::strcmp(kernels, "sse2") == 0;
        if ((!sse2 && std::strcmp(kernels, "avx2") != 0) ||
            !UseBlitKernels(sse2 ? BlitKernelSet::Sse2 : BlitKernelSet::Avx2)) {
            std::fprintf(stderr, "blit_compare: kernels %s: not a set this build and processor run\n",
                         kernels);
            return 2;
        }
    }
    const int rounds = !args.empty() ? std::max(3, std::atoi(args[0])) : 31;
    const std::string part = args.size() > 1 ? args[1] : "";
    EngineInit();
    // Wake the core up before the first round counts.
    for (const auto t0 = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(300);)
        MemcpyFrame();
    std::printf("kernels %s, %d rounds; check: at most %.0f%% of drawn pixels off by more than 2, mean field "
                "difference at most %.1f\n\n",
                BlitKernelName(ActiveBlitKernels()), rounds, 100 * kMaxDisagreeing, kMaxMeanDifference);
    std::printf("| variant | engine us | SDL2 us | SDL2 other path us | ratio | goal | met |\n"
                "|---|---|---|---|---|---|---|\n");
    int met = 0, missed = 0, refused = 0;
    for (Job& job : AllJobs()) {
        if (job.variant.find(part) == std::string::npos)
            continue;
        const Result r = Measure(job, rounds);
        if (!r.agree.ok()) {
            ++refused;
            std::printf("| %s | - | - | - | refused: %zu of %zu drawn pixels differ, mean %.2f | %s | no |\n",
                        job.variant.c_str(), r.agree.disagreeing, r.agree.drawn, r.agree.mean,
                        job.goalText.c_str());
            continue;
        }
        const bool ok = r.ratio <= job.goal;
        ok ? ++met : ++missed;
        char other[64] = "-";
        if (job.other)
            std::snprintf(other, sizeof other, "%.1f (%s)", r.otherUs, job.otherName.c_str());
        std::printf("| %s | %.1f | %.1f | %s | %.3f | %s | %s |\n", job.variant.c_str(), r.engineUs, r.sdlUs,
                    other, r.ratio, job.goalText.c_str(), ok ? "yes" : "no");
        std::fflush(stdout);
    }
    std::printf("\n%d met, %d missed, %d refused; CPU %s, kernels %s\n", met, missed, refused,
                CpuModel().c_str(), BlitKernelName(ActiveBlitKernels()));
    return 0;
}
