/*
 * Defines the single client-wide copy of the item offer, empty at start.
 */
#include "ItemTokens.h"

int16_t nTokenTotal = 0;
int16_t nTokenLeft = 0;
CAryE_<ITEM> vItem;
