#pragma once
// The claim offer the server made (filled by SC_MAHJONGOPTION, read by the claim
// dialog and the option bar's FUNCTION button) and the choice the claim dialog
// hands back to the table. Lists hold what the dialog has slots for: three
// sequences, four quadruplet candidates in all.

inline constexpr int CLAIM_OPTION_COUNT = 11;
inline constexpr int SEQUENCE_OPTION_CAPACITY = 3;
inline constexpr int QUADRUPLET_OPTION_CAPACITY = 4;

// Claim-option flags 0..10: 0 sequence, 1 triplet, 2 exposed quadruplet,
// 3 concealed quadruplet, 4 upgrade, 5 win, 6 ready hand, 7 ready hand shown,
// 8 discard, 9 show a flower, 10 report a pass.
extern int g_bClaimOption[CLAIM_OPTION_COUNT];
extern int g_nSequenceOptionKind[SEQUENCE_OPTION_CAPACITY][2];
extern int g_nSequenceOptionCount;
extern int g_nUpgradeOptionKind[QUADRUPLET_OPTION_CAPACITY];
extern int g_nUpgradeOptionCount;
extern int g_nConcealedOptionKind[QUADRUPLET_OPTION_CAPACITY];
extern int g_nConcealedOptionCount;

// The choice: 0 sequence, 1 triplet, 2 exposed quadruplet, 3 concealed quadruplet,
// 4 upgrade, 5 win, 6 ready hand, 7 ready hand shown, 10 pass.
enum ClaimChoice : int {
    CLAIM_SEQUENCE = 0,
    CLAIM_TRIPLET = 1,
    CLAIM_QUADRUPLET = 2,
    CLAIM_CONCEALED_QUADRUPLET = 3,
    CLAIM_UPGRADE = 4,
    CLAIM_WIN = 5,
    CLAIM_READY = 6,
    CLAIM_READY_SHOWN = 7,
    CLAIM_PASS = 10,
};
extern int g_nClaimChoice;
extern int g_nClaimSequenceKind1;
extern int g_nClaimSequenceKind2;
extern int g_nClaimConcealedKind;
extern int g_nClaimUpgradeKind;

// Counts as the lists can hold them: 0..capacity.
int ClampedOptionCount(int count, int capacity);
