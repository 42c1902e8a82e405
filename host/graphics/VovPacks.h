#pragma once
// The five Vov packages of the data folder, each a package file with a text table that
// names its entries; opened at start-up and kept open until shut-down, so a picture
// asked for by its BMP path comes from a package when one holds it.
#include <memory>
#include <string>
#include <vector>

#include "Graphic.h"
#include "PackFile.h"

class IClientLog;

struct VovPack {
    std::string path;
    std::unique_ptr<CPackFile> pack;
    std::vector<std::string> names; // in index order
};

// 0 for a null pointer; an empty text gives an empty name; else the text must begin and
// end with a double quote, and out receives what lies between.
int StringInQuotes(const char* text, std::string* out);

class VovPackList {
public:
    explicit VovPackList(IClientLog** log) : m_ppLog(log) {}

    static constexpr const char* kNames[5] = {"discard", "immediatesuccessor", "myown", "opposition",
                                              "predecessor"};

    // 1 when all five packages of dataFolder (a system path without the trailing
    // backslash) were built. Those built before a failure stay until ReleaseVovPack.
    int InitVovPack(const char* dataFolder = ".\\Data\\Regular");
    // Null when either file is missing or malformed; the reason is logged. Whatever is
    // thrown inside is logged with both paths and thrown on.
    std::unique_ptr<VovPack> BuildVovPackTable(const char* packagePath, const char* tablePath);
    void ReleaseVovPack();
    // The stored record (RGB565) of the first entry, in package order, whose name equals
    // name ignoring ASCII case; null when none does.
    GraphicRecord* LoadVov8ByName(const char* name);

    const std::vector<std::unique_ptr<VovPack>>& Packs() const { return m_packs; }

private:
    std::unique_ptr<VovPack> BuildVovPackTable_(const char* packagePath, const char* tablePath);
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

    IClientLog** m_ppLog;
    std::vector<std::unique_ptr<VovPack>> m_packs;
};
