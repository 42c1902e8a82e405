#pragma once
// The small records and thin containers the table client is built from. The
// containers never delete what their elements point to: GUI objects, users,
// tasks and pictures belong to the handle table and the object lists.
#include <cstdint>
#include <list>
#include <vector>

#include "CAryE_.h"
#include "CString_.h"
#include "Handle.h"
#include "TileCode.h"

class CGObject;
class CGToolTip;
class CMedalAnimation;

// A file pair of one picture entry: the tile picture and its alpha picture.
struct GraphicReload {
    CString_ strGraphicFile;
    CString_ strAlphaFile;
};

// One wall place: shown until its tile is taken.
struct StockpileTileGraphic {
    int bShown = 1;
    CGObject* pGraphic = nullptr;
};

// One exposed meld. The fourth tile is set only for the quadruplets (types 3 and 4).
struct SUIT {
    int nType = 0; // 1 sequence, 2 triplet, 3 exposed quadruplet, 4 concealed quadruplet
    TileCode nTile[4] = {};
};

// The sprites of one exposed meld; the meld's type and tiles are the seat's SUIT.
struct REVEALED_SUIT {
    // Bad indexes throw their formatted texts (PlayerSpriteSets.cpp).
    CGObject* GetExposedSuitGraphic(int nPosition) const;
    void SetExposedSuitGraphic(int nPosition, CGObject* sprite);
    GraphicReload GetExposedSuitGraphicReload(int nPosition, int nKindIndex) const;
    void SetExposedSuitGraphicReload(int nPosition, int nKindIndex, const GraphicReload& pair);
    GraphicReload GetExposed4thOfQuadrupletGraphicReload(int nKindIndex) const;
    void SetExposed4thOfQuadrupletGraphicReload(int nKindIndex, const GraphicReload& pair);

    CGObject* pExposedSuitGraphic[3] = {};
    CGObject* pExposed4thOfQuadrupletGraphic = nullptr;
    GraphicReload ExposedSuitGraphicReload[3][35];
    GraphicReload Exposed4thOfQuadrupletGraphicReload[35];
};

// What a seat did last (PLAYER::nLastAction): the winning tile of SC_HUPAI is
// taken by it from the seat that gave it.
enum LastAction : int {
    LAST_ACTION_DREW = 0,
    LAST_ACTION_DREW_FLOWER = 1,
    LAST_ACTION_UPGRADED_QUADRUPLET = 2, // a triplet made a quadruplet
    LAST_ACTION_CONCEALED_QUADRUPLET = 3,
    LAST_ACTION_DISCARDED = 4,
    LAST_ACTION_SHOWED_FLOWER = 5,
    LAST_ACTION_CLAIMED_SEQUENCE = 6,
    LAST_ACTION_CLAIMED_TRIPLET = 7,
    LAST_ACTION_CLAIMED_QUADRUPLET = 8,
    LAST_ACTION_NONE = 9, // also once the turn has passed on
};

// One seat: who sits there and the seat's game state. The sprites, the panel and
// the medal animations belong to the object lists; the seat only points at them.
struct PLAYER {
    PLAYER();
    PLAYER(const PLAYER&) = delete;
    PLAYER& operator=(const PLAYER&) = delete;
    ~PLAYER();

    // The sprite sets' accessors; bad indexes throw their formatted texts, never
    // clamp (PlayerSpriteSets.cpp).
    CGObject* GetPrivateHandsGraphic(int nPosition) const;
    void SetPrivateHandsGraphic(int nPosition, CGObject* sprite);
    CGObject* GetExposedPrivateHandsGraphic(int nPosition) const;
    void SetExposedPrivateHandsGraphic(int nPosition, CGObject* sprite);
    CGObject* GetFlowersSuitGraphic(int nPosition) const;
    void SetFlowersSuitGraphic(int nPosition, CGObject* sprite);
    GraphicReload GetPrivateHandsGraphicReload(int nPosition, int nKindIndex) const;
    void SetPrivateHandsGraphicReload(int nPosition, int nKindIndex, const GraphicReload& pair);
    GraphicReload GetExposedPrivateHandsGraphicReload(int nPosition, int nKindIndex) const;
    void SetExposedPrivateHandsGraphicReload(int nPosition, int nKindIndex, const GraphicReload& pair);
    GraphicReload GetFlowersSuitGraphicReload(int nPosition, int nKindIndex) const;
    void SetFlowersSuitGraphicReload(int nPosition, int nKindIndex, const GraphicReload& pair);

    int bEmpty = 1;
    CString_ strAccount;
    CString_ strNickname;
    int nFlowerCount = 0;
    CAryE_<TileCode> vFlower;
    int nSuitCount = 0;
    CAryE_<SUIT> vSuit;
    int nHandCount = 0;
    CAryE_<TileCode> vHand;
    CAryE_<REVEALED_SUIT> vRevealedSuit;
    CGObject* pFlowersSuitGraphic[8] = {};
    GraphicReload FlowersSuitGraphicReload[8][8]; // [place][flower slot]
    CGObject* pExposedPrivateHandsGraphic[17] = {};
    GraphicReload ExposedPrivateHandsGraphicReload[17][43]; // [place][kind index]
    CGObject* pPrivateHandsGraphic[17] = {};
    GraphicReload PrivateHandsGraphicReload[17][43]; // [place][kind index]
    CGObject* pPersonalInfoDlg = nullptr;
    CGToolTip* pToolTip = nullptr;
    int nSequence = -1; // the server's sequence = seat wind; -1 not arranged
    int nScore = 0;
    int nMoneyWon = 0;
    int nMedalPage = 0;
    CAryE_<CMedalAnimation*> vMedalAnimation;
    int nReadyHand = 0;
    int bAuto = 0;
    int bPause = 0;
    int nLastAction = LAST_ACTION_NONE; // a LastAction
    uint32_t dwLastPhraseTime = 0;      // the GUI clock, which wraps
    int nPhraseRepeat = 0;
};

inline constexpr int PLAYER_FLOWER_COUNT = 8;
inline constexpr int PLAYER_SUIT_COUNT = 5;
inline constexpr int PLAYER_HAND_COUNT = 17;
inline constexpr int PLAYER_MEDAL_SLOT_COUNT = 4;
// Tiles a meld takes of the hand's places.
inline constexpr int SUIT_COUNT = 3;

// The turn arrow of one seat: the positions it bobs through, out and back.
inline constexpr int TURNARROW_PATH_COUNT = 20;
struct TURNARROW {
    CGObject* pGraphic = nullptr;
    double ptPath[TURNARROW_PATH_COUNT][2] = {};
    int nStep = 0;
};

struct POLLINGKEY {
    int bActive = 0;
    CGObject* pObject = nullptr;
    int nKey = 0;
};

struct TEMPER {
    Handle__ hIcon = NULL_HANDLE;
    CString_ strText;
    int nID = 0;
};

class PtrVector {
public:
    virtual ~PtrVector() = default;
    std::vector<void*> items;
};

class KeyPollList {
public:
    virtual ~KeyPollList() = default;
    std::list<POLLINGKEY> items;
};

class TemperVector {
public:
    virtual ~TemperVector() = default;
    std::vector<TEMPER> items;
};
