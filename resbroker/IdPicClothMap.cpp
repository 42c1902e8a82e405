/*
 * Looks up and swaps users' head codes in a table that lives in shared memory. Table picks the
 * memory, and the exchange functions then work on a bare pointer, so a plain buffer serves as
 * well. lock_ guards the choice of pointer, not the table's contents.
 */
#include "IdPicClothMap.h"

#include <string>

#include "ModuleLog.h"
#include "UserHeadTable.h"

CIdPicClothMap& CIdPicClothMap::Instance() {
    // Never destroyed: a worker may still look during the library's shut-down.
    static CIdPicClothMap* map = new CIdPicClothMap;
    return *map;
}

void CIdPicClothMap::Release() {
    delete &Instance();
}

void* CIdPicClothMap::Table() {
    std::lock_guard<std::mutex> hold(lock_);
    if (override_)
        return override_;
    // A failure is remembered too: later calls get null at once, without another try or log line.
    if (view_ || failed_)
        return view_;
    std::string error;
    mapping_ = plat::FileMapping::create(userhead::kTableName, userhead::kTableSize, nullptr, &error);
    // A mapping smaller than the table is refused, as slots would lie beyond its end.
    if (mapping_ && mapping_->size() >= userhead::kTableSize)
        view_ = mapping_->map(!readOnly_, 0, userhead::kTableSize);
    if (!view_) {
        failed_ = true;
        ModuleLog(
            ("QorRes: no shared user table " + std::string(userhead::kTableName) + ": " + error).c_str());
    }
    return view_;
}

void CIdPicClothMap::UseTable(void* table) {
    std::lock_guard<std::mutex> hold(lock_);
    override_ = table;
}

void ResetIdPicClothTable(void* table) {
    if (table)
        userhead::resetTable(table);
}

uint32_t ExchangeIdPicCloth(void* table, uint32_t userId, uint32_t newValue) {
    if (!table)
        return 0;
    // A wrong count, such as 0 in fresh memory, means no valid layout yet.
    if (userhead::countOf(table) != userhead::kCount)
        ResetIdPicClothTable(table);
    for (int slot = 0; slot < userhead::kSlots; ++slot) {
        if (userhead::userIdAt(table, slot) != userId)
            continue;
        // Codes are 4 bytes apart. With 1205 stored, newValue 0 returns 1205 and the next such
        // call returns 0.
        uint32_t old = userhead::exchangeWord(table, userhead::kPicClothOffset + 4 * slot, newValue);
        return newValue ? newValue : old;
    }
    return 0;
}

uint32_t ExchangeIdPicCloth(uint32_t userId, uint32_t newValue) {
    return ExchangeIdPicCloth(CIdPicClothMap::Instance().Table(), userId, newValue);
}
