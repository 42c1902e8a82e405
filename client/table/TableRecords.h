#pragma once
// The small records and thin containers the table client is built from. The
// containers never delete what their elements point to: GUI objects, users,
// tasks and pictures belong to the handle table and the object lists.
#include <list>
#include <vector>

#include "CString_.h"
#include "Handle.h"

class CGObject;
class CGToolTip;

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

// One seat. The seat's game fields join as the seat records are built; the panel
// and its tooltip are what the jobs and the pointer move already look at.
struct PLAYER {
    CGObject* pPersonalInfoDlg = nullptr;
    CGToolTip* pToolTip = nullptr;
};

// The turn arrow of one seat.
struct TURNARROW {
    CGObject* pGraphic = nullptr;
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
