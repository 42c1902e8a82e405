#pragma once
// The claim offer the server made (filled by SC_MAHJONGOPTION, read by the claim
// dialog and the option bar's FUNCTION button) and the choice the claim dialog
// hands back to the table, both indexed as ClaimOptionFlags.h names them. Lists
// hold what the dialog has slots for: three sequences, four quadruplet candidates.
#include "ClaimOptionFlags.h"

inline constexpr int SEQUENCE_OPTION_CAPACITY = 3;
inline constexpr int QUADRUPLET_OPTION_CAPACITY = 4;

// Claim-option flags by ClaimOptionFlag; the choice is a ClaimChoice.
extern int g_bClaimOption[CLAIM_OPTION_COUNT];
extern int g_nSequenceOptionKind[SEQUENCE_OPTION_CAPACITY][2];
extern int g_nSequenceOptionCount;
extern int g_nUpgradeOptionKind[QUADRUPLET_OPTION_CAPACITY];
extern int g_nUpgradeOptionCount;
extern int g_nConcealedOptionKind[QUADRUPLET_OPTION_CAPACITY];
extern int g_nConcealedOptionCount;

extern int g_nClaimChoice;
extern int g_nClaimSequenceKind1;
extern int g_nClaimSequenceKind2;
extern int g_nClaimConcealedKind;
extern int g_nClaimUpgradeKind;

// Counts as the lists can hold them: 0..capacity.
int ClampedOptionCount(int count, int capacity);
