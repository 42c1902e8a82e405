#pragma once
// The shared user table "KV_IDPICCLOTH_MAP" that the lobby fills with users'
// head codes (layout in include/UserHeadTable.h). Mapped on first use and kept
// for the life of the library.
#include <cstdint>
#include <memory>
#include <mutex>

#include "plat/FileMapping.h"

class CIdPicClothMap {
public:
    static CIdPicClothMap& Instance();
    // At unload only, once no worker runs.
    static void Release();

    // The mapped 100 bytes; null when the mapping cannot be made.
    void* Table();
    // Tests: a plain buffer in place of the shared memory (null: back to the mapping).
    void UseTable(void* table);

    CIdPicClothMap(const CIdPicClothMap&) = delete;
    CIdPicClothMap& operator=(const CIdPicClothMap&) = delete;

private:
    CIdPicClothMap() = default;
    std::mutex lock_;
    std::unique_ptr<plat::FileMapping> mapping_;
    void* view_ = nullptr;
    void* override_ = nullptr;
    bool readOnly_ = false;
    bool failed_ = false;
};

// nCount = 8 and every field 0.
void ResetIdPicClothTable(void* table);

// The first entry of userId gets newValue; answers newValue when non-zero, else the
// code it held (so 0 takes the code and clears it). 0 for no entry or no table.
uint32_t ExchangeIdPicCloth(void* table, uint32_t userId, uint32_t newValue);
uint32_t ExchangeIdPicCloth(uint32_t userId, uint32_t newValue);
