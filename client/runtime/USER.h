#pragma once
// The table client's record of one user at the table. The factory builds it
// empty; its free callback releases its picture handles, then deletes it.
#include <cstdint>

#include "CAryE_.h"
#include "CString_.h"
#include "Handle.h"
#include "IntVector.h"

// A placed picture of one or more frames stacked vertically.
struct PICTURE {
    PICTURE() = default;
    PICTURE(const PICTURE&) = delete;
    PICTURE& operator=(const PICTURE&) = delete;

    int nX = 0;
    int nY = 0;
    Handle__ hGraphic = NULL_HANDLE;
    int nWidth = 0;
    int nHeight = 0;
    int nFrameCount = 0;
    int bOrderDone = 0;
    int nOrderPos = 0;
    CAryE_<int> vFrameOrder;
};

class USER {
public:
    USER();
    USER(const USER&) = delete;
    USER& operator=(const USER&) = delete;
    virtual ~USER();

    // Bounded copies into the 256-byte fields: a longer text is cut before the
    // character that would not fit (a Big5 pair is never split). 1 when the whole
    // text fits, 0 when it was cut (the caller logs it); a null text empties the field.
    int SetAccount(const char* text);
    int SetNickname(const char* text);

    static constexpr int TEXT_SIZE = 256;

    char szAccount[TEXT_SIZE] = {};
    char szNickname[TEXT_SIZE] = {};
    int16_t nKind = 0; // 0 a player, 1 an observer, 2 a bot
    CAryE_<int> vRecord;
    IntVector vMedal;
    CString_ strRank;
    int bBlock = 0;
    int nTone = 0;
    int bAccepted = 0;
    CAryE_<PICTURE> vAvatarLayer;
    PICTURE picCharacter;
    PICTURE picPhoto;
    int nPictureKind = 0;
    int bLeft = 0;
};
