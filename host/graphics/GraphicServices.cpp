/*
 * Carries the service's drawing calls to the free functions, the presented screen and the package
 * list, wrapping many of them in a log line for exceptions. The calls that make a picture run
 * through MakeCell, which turns a builder's record into a handle and converts its colours to
 * RGB555. The log pointer is shared by the wrapped calls and is set through SetLog. Log arguments
 * are often masked to 8 or 16 bits, but the call itself receives the full values.
 */
#include "GraphicServices.h"

#include <cstddef>
#include <memory>
#include <new>

#include "CatchLog.h"
#include "GraphicOps.h"
#include "PackFile.h"
#include "PictureBuilders.h"
#include "ScreenBuffers.h"
#include "SysError.h"

namespace {

// Only 1 reads as True. The builders receive the number itself, so another non-zero value is
// logged as False whatever the builder makes of it.
const char* CropText(int crop) {
    return crop == 1 ? "True" : "False";
}

// The cell comes first; a builder that gives nothing frees it again. The record is
// converted from its stored colours here, exactly once.
template <class Build> tGraphic MakeCell(int* size, Build&& build) {
    std::unique_ptr<GraphicCell> cell(new (std::nothrow) GraphicCell{nullptr});
    // Only a failed allocation of the cell throws. A builder without a result leads to a null
    // handle, and *size is then left untouched.
    if (!cell)
        throw SysError("Memory allocate fail!");
    size_t bytes = 0;
    // A builder clears this when it has no byte count to report; *size then keeps the caller's
    // value.
    bool setSize = true;
    GraphicRecord* rec = build(&bytes, &setSize);
    if (!rec)
        return nullptr;
    // The record must still hold its stored colours here. One that was already converted would be
    // shifted a second time and show wrong colours.
    ConvertGraphicTo555(rec);
    cell->record = rec;
    if (size && setSize)
        *size = static_cast<int>(bytes);
    // From here on the caller owns the cell and, through it, the record.
    return cell.release();
}

} // namespace

tGraphic GraphicServices::MakeVov8(const char* bmpPath, int r, int g, int b, int crop, int* size) {
    // The line for anything but a text has a doubled parenthesis.
    return CatchLogLines(
        m_pLog,
        [&] {
            // The masks below affect the text alone: with r = 300 the builder gets 300 and the
            // line shows 44.
            return MakeCell(size, [&](size_t* bytes, bool*) {
                return Bmp8KeyColorToVov8(bmpPath, r, g, b, crop, bytes, nullptr, nullptr);
            });
        },
        "CServiceClientW32::MakeVov8(%s, %d, %d, %d, %s, %p) catch exception!",
        "CServiceClientW32::MakeVov8((%s, %d, %d, %d, %s, %p) catch unknow exception!", bmpPath, r & 0xFF,
        g & 0xFF, b & 0xFF, CropText(crop), static_cast<void*>(size));
}

tGraphic GraphicServices::MakeVov8(const char* bmpPath, int* size) {
    // The overloads log under one name and are told apart by their argument lists.
    return CatchLog(
        m_pLog,
        [&] { return MakeCell(size, [&](size_t* bytes, bool*) { return Bmp8ToPic8(bmpPath, bytes); }); },
        "CServiceClientW32::MakeVov8(%s, %p)", bmpPath, static_cast<void*>(size));
}

tGraphic GraphicServices::MakeVov8(const char* bmpPath, const char* alphaPath, int crop, int* size) {
    return CatchLog(
        m_pLog,
        [&] {
            return MakeCell(size, [&](size_t* bytes, bool* setSize) {
                // A picture from the packages wins over the BMP files, which are then not opened
                // by this call, and alphaPath and crop play no part. An exception in the lookup
                // passes through the log wrapper of LoadVov8ByName first and then through this
                // one.
                if (GraphicRecord* stored = LoadVov8ByName(bmpPath)) {
                    *setSize = false;
                    return stored;
                }
                return Bmp8AlphaToVov8(bmpPath, alphaPath, crop, bytes, nullptr, nullptr);
            });
        },
        "CServiceClientW32::MakeVov8(%s, %s, %s, %p)", bmpPath, alphaPath, CropText(crop),
        static_cast<void*>(size));
}

tGraphic GraphicServices::MakeVov8(const char* bmpPath, int keyX, int keyY, int crop, int* size) {
    return CatchLog(
        m_pLog,
        [&] {
            // keyX and keyY are a pixel position, not a colour, hence the 16-bit masks in the log
            // line.
            return MakeCell(size, [&](size_t* bytes, bool*) {
                return Bmp8KeyPixelToVov8(bmpPath, keyX, keyY, crop, bytes);
            });
        },
        "CServiceClientW32::MakeVov8(%s, %d, %d, %s, %p)", bmpPath, keyX & 0xFFFF, keyY & 0xFFFF,
        CropText(crop), static_cast<void*>(size));
}

tGraphic GraphicServices::LoadVov8(const char* packagePath, int index) {
    return CatchLog(
        m_pLog,
        [&] {
            // The caller has no size parameter, so null is passed and the byte count is dropped.
            return MakeCell(nullptr,
                            [&](size_t* bytes, bool*) { return LoadPackEntry(packagePath, index, bytes); });
        },
        "CServiceClientW32::LoadVov8(%s, %d)", packagePath, index);
}

int GraphicServices::InitVovPack(const char* dataFolder) {
    return CatchLog(
        m_pLog, [&] { return m_vovPacks.InitVovPack(dataFolder); }, "CServiceClientW32::InitVovPack");
}

void GraphicServices::ReleaseVovPack() {
    CatchLog(
        m_pLog, [&] { m_vovPacks.ReleaseVovPack(); }, "CServiceClientW32::ReleaseVovPack");
}

// Hands out the bare record, without a cell and without the conversion of MakeCell. A caller that
// wants to draw it as RGB555 has to convert it, once.
GraphicRecord* GraphicServices::LoadVov8ByName(const char* name) {
    return CatchLog(
        m_pLog, [&] { return m_vovPacks.LoadVov8ByName(name); }, "CServiceClientW32::LoadVov8(%s)", name);
}

ScreenBuffer* GraphicServices::CreateScreenBuffer(int width, int height, int color) {
    // The leading colons matter here and in the calls below: the member has the same name as the
    // free function, so a plain call would find the member again. A colour of 70000 is passed on
    // whole but logged as 4464.
    return CatchLog(
        m_pLog, [&] { return ::CreateScreenBuffer(width, height, color); },
        "CServiceClientW32::CreateScreenBuffer(%d, %d, %d)", width, height, color & 0xFFFF);
}

int GraphicServices::ScreenBufferPitch(ScreenBuffer* buffer) {
    return ::ScreenBufferPitch(buffer);
}

uint16_t* GraphicServices::ScreenBufferBits(ScreenBuffer* buffer) {
    return ::ScreenBufferBits(buffer);
}

// The second argument is ignored, so a caller cannot choose the clearing colour.
void GraphicServices::ClearScreenBuffer(ScreenBuffer* buffer, int) {
    ::ClearScreenBuffer(buffer);
}

// Goes through m_presented, which also serves SetScreenBuffer and GetScreenBuffer, instead of
// straight to a free function like the neighbouring calls. Buffers should be freed here so that
// this object takes part.
void GraphicServices::FreeScreenBuffer(ScreenBuffer* buffer) {
    m_presented.Free(buffer);
}

int GraphicServices::ScreenBufferWidth(ScreenBuffer* buffer) {
    return ::ScreenBufferWidth(buffer);
}

int GraphicServices::ScreenBufferHeight(ScreenBuffer* buffer) {
    return ::ScreenBufferHeight(buffer);
}

ScreenBuffer* GraphicServices::SetScreenBuffer(ScreenBuffer* buffer) {
    return m_presented.Set(buffer);
}

ScreenBuffer* GraphicServices::GetScreenBuffer() {
    return m_presented.Get();
}

int GraphicServices::Blt(tGraphic graphic, ScreenBuffer* dst, int dstX, int dstY, int srcX, int srcY,
                         int width, int height, int alpha, int flags) {
    // Unlike BltGraphic, which leaves clipping to its caller, this goes through BltClipped. The
    // log line prints the word tSrc in place of the handle.
    return CatchLog(
        m_pLog, [&] { return BltClipped(graphic, dst, dstX, dstY, srcX, srcY, width, height, alpha, flags); },
        "CServiceClientW32::Blt(tSrc, %p, %d, %d, %d, %d, %d, %d, %d, %d)", static_cast<void*>(dst), dstX,
        dstY, srcX, srcY, width, height, alpha & 0xFF, flags & 0xFF);
}

// Gives holders of a handle a plain function to free it with, so they need no pointer to this
// service.
GraphicFreeFn GraphicServices::GraphicFreeCallback() {
    return &FreeGraphicHandle;
}

int GraphicServices::MakeColor(int r, int g, int b) {
    return ::MakeColor(r, g, b);
}

int GraphicServices::GraphicWidth(tGraphic graphic) {
    return CatchLog(
        m_pLog, [&] { return GraphicWidthOf(graphic); }, "CServiceClientW32::GraphicWidth(tGraphic)");
}

int GraphicServices::GraphicHeight(tGraphic graphic) {
    return CatchLog(
        m_pLog, [&] { return GraphicHeightOf(graphic); }, "CServiceClientW32::GraphicHeight(tGraphic)");
}

// Not wrapped for logging, unlike LineTo.
int GraphicServices::MoveTo(ScreenBuffer* buffer, int x, int y, int* oldX, int* oldY) {
    return ::MoveTo(buffer, x, y, oldX, oldY);
}

int GraphicServices::LineTo(ScreenBuffer* buffer, int x, int y, int color) {
    return CatchLog(
        m_pLog, [&] { return ::LineTo(buffer, x, y, color); }, "CServiceClientW32::LineTo(%p, %d, %d, %d)",
        static_cast<void*>(buffer), x, y, color & 0xFFFF);
}

int GraphicServices::IntersectRect_(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2, int* x,
                                    int* y, int* w, int* h) {
    return ::IntersectRect_(x1, y1, w1, h1, x2, y2, w2, h2, x, y, w, h);
}
