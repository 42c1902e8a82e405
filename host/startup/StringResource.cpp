/*
 * Finds the host's texts by number in a compiled-in table, converts them to CP950, and hands them
 * out as a value or through one shared buffer.
 */
#include "StringResource.h"

#include <algorithm>

#include "HostGlobals.h"
#include "plat/Text.h"

namespace {

struct Entry {
    int id;
    const char* utf8;
};

constexpr Entry kEntries[] = {
    {1, "Tilehall"},
    {2, "Kolvar麻將館V2.0"},
    {3, "DirectDraw 初始化失敗!"},
    {4, "DirectDraw 視窗模式開啟失敗!"},
    {5, "Win32 環境初始化失敗!"},
    {6, "核心模組初始化失敗!"},
    {7, "Win32 視窗開啟失敗!"},
    {8, "讀入命令列失敗!"},
    {9, "區"},
    {10, "廳"},
    {11, "取得Game Server資訊失敗!"},
    {12, "連線遊戲伺服器失敗!"},
    {13, "%d 底 %d 台"},
    {14, "請關閉上一個程式後再啟動"},
    {15, "初始化 Vov 封裝檔失敗!"},
    {16, "與遊戲伺服器的連線已中斷!"},
};

} // namespace

const char* HostStringEntry(int id) {
    // The search is linear, so the ids need no order; the first match wins.
    for (const Entry& e : kEntries)
        if (e.id == id)
            return plat::cp950(e.utf8);
    return nullptr;
}

std::string StringResourceText(int id, size_t maxBytes) {
    const char* text = HostStringEntry(id);
    std::string value = text ? text : kStringResourceMissing;
    char buffer[128];
    // The extra byte is for the terminator: a maxBytes of 63 gives a capacity of 64, and 127 gives
    // the full 128.
    size_t capacity = std::min(sizeof buffer, maxBytes + 1);
    plat::copyCp950(buffer, capacity, value);
    return buffer;
}

const char* GetStringResource(int id) {
    char* buffer = Host().szStringResource;
    plat::copyCp950(buffer, sizeof Host().szStringResource, StringResourceText(id));
    return buffer;
}
