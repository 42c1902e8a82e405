#pragma once
// The item offer of the table as the item-token messages leave it: the offered
// items and the token counts. The deal scene's end reads it to choose between
// the token dialog and the plain item-selected line.
#include <cstdint>

#include "CAryE_.h"

struct ITEM {
    char szName[64] = {};
    int nItem = 0;
    int16_t nValue1 = 0;
    int16_t nValue2 = 0;
};

extern int16_t nTokenTotal;
extern int16_t nTokenLeft;
extern CAryE_<ITEM> vItem;
