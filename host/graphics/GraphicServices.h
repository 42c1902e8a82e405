#pragma once
// The drawing and picture operations of the service object, each with the service's
// catch-log-rethrow line where it has one: screen buffers and the presented buffer,
// clipped blits, pen lines, the Vov packages and the pictures built from BMP files.
// The service's interface slots forward here one to one.
#include <cstdint>

#include "Graphic.h"
#include "PresentedScreen.h"
#include "ScreenBuffer.h"
#include "VovPacks.h"

class IClientLog;

class GraphicServices {
public:
    GraphicServices() : m_vovPacks(&m_pLog) {}
    void SetLog(IClientLog* log) { m_pLog = log; }

    // Package pictures.
    tGraphic MakeVov8(const char* bmpPath, int r, int g, int b, int crop, int* size);
    tGraphic MakeVov8(const char* bmpPath, int* size);
    tGraphic MakeVov8(const char* bmpPath, const char* alphaPath, int crop, int* size);
    tGraphic MakeVov8(const char* bmpPath, int keyX, int keyY, int crop, int* size);
    tGraphic LoadVov8(const char* packagePath, int index);

    // Start-up and shut-down of the packages; 0 from InitVovPack ends the program.
    int InitVovPack(const char* dataFolder = ".\\Data\\Regular");
    void ReleaseVovPack();
    GraphicRecord* LoadVov8ByName(const char* name);
    VovPackList& VovPacks() { return m_vovPacks; }

    // Screen buffers and drawing.
    ScreenBuffer* CreateScreenBuffer(int width, int height, int color);
    int ScreenBufferPitch(ScreenBuffer* buffer);
    uint16_t* ScreenBufferBits(ScreenBuffer* buffer);
    void ClearScreenBuffer(ScreenBuffer* buffer, int unused);
    void FreeScreenBuffer(ScreenBuffer* buffer);
    int ScreenBufferWidth(ScreenBuffer* buffer);
    int ScreenBufferHeight(ScreenBuffer* buffer);
    ScreenBuffer* SetScreenBuffer(ScreenBuffer* buffer);
    ScreenBuffer* GetScreenBuffer();
    int Blt(tGraphic graphic, ScreenBuffer* dst, int dstX, int dstY, int srcX, int srcY, int width,
            int height, int alpha, int flags);
    GraphicFreeFn GraphicFreeCallback();
    int MakeColor(int r, int g, int b);
    int GraphicWidth(tGraphic graphic);
    int GraphicHeight(tGraphic graphic);
    int MoveTo(ScreenBuffer* buffer, int x, int y, int* oldX, int* oldY);
    int LineTo(ScreenBuffer* buffer, int x, int y, int color);
    int IntersectRect_(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2, int* x, int* y, int* w,
                       int* h);

private:
    IClientLog* m_pLog = nullptr;
    PresentedScreen m_presented;
    VovPackList m_vovPacks;
};
