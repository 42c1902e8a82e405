#pragma once
// F12's screenshot: the presented screen buffer written as the next free
// "..\Picture\DI16%04d.bmp", an uncompressed BMP at the display's colour depth.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plat/Bitmap.h"

// The BITMAPINFOHEADER of a bitmap and its colour table.
struct BitmapInfo {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0; // BI_RGB
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
    std::vector<uint32_t> colors; // clrUsed entries, 0x00RRGGBB
};

// Null for a bitmap without a description (the reason goes to the error log).
// 16-bit pictures get no colour table: they are RGB555 as BI_RGB defines it.
std::unique_ptr<BitmapInfo> CreateBitmapInfo(const plat::Bitmap* bitmap);

enum class BmpWrite { Written, Exists, Failed };
// Writes header, info, table and the bottom-up rows to a new file; an existing
// file is left alone (Exists).
BmpWrite WriteBmpFile(const std::string& nativePath, const BitmapInfo* info, const plat::Bitmap* bitmap);

// One more than the highest number of the "DI16*.bmp" files in the folder (a path
// of the system), 0 when there is none.
int NextScreenShotNumber(const char* folder);

// Writes the current screen buffer; a shot that cannot be written is dropped.
void SaveScreenShot();
