/*
 * Holds the claim offer and its answer client-wide, starting with no options and a pass.
 */
#include "ClaimOption.h"

int g_bClaimOption[CLAIM_OPTION_COUNT] = {};
int g_nSequenceOptionKind[SEQUENCE_OPTION_CAPACITY][2] = {};
int g_nSequenceOptionCount = 0;
int g_nUpgradeOptionKind[QUADRUPLET_OPTION_CAPACITY] = {};
int g_nUpgradeOptionCount = 0;
int g_nConcealedOptionKind[QUADRUPLET_OPTION_CAPACITY] = {};
int g_nConcealedOptionCount = 0;

int g_nClaimChoice = CLAIM_PASS;
int g_nClaimSequenceKind1 = 0;
int g_nClaimSequenceKind2 = 0;
int g_nClaimConcealedKind = 0;
int g_nClaimUpgradeKind = 0;

// With three slots a count of 5 gives 3 and -1 gives 0.
int ClampedOptionCount(int count, int capacity) {
    return count < 0 ? 0 : (count > capacity ? capacity : count);
}
