#pragma once
// The job records a task runs. The creator writes the job type; the object kind
// leaves it unset. Records that point at a GUI object lose that pointer when the
// object is destroyed, and the runner then ends the task.
#include <cstdint>

#include "CString_.h"
#include "GuiMessage.h"

class JOBHEADER {
public:
    JOBHEADER();
    virtual ~JOBHEADER();
    int nJobType = 0;
};

class JOB_DELAY : public JOBHEADER {
public:
    uint32_t dwStartTime = 0; // 0: not started
    uint32_t dwDuration = 0;
};

class JOB_READFILE : public JOBHEADER {
public:
    CString_ strFile;
    CString_ strAlphaFile;
};

class JOB_ANICTRL : public JOBHEADER {
public:
    CGObject* pAnimation = nullptr;
    int nFrameOffset = 0;
};

class JOB_SHOWGUI : public JOBHEADER {
public:
    CGObject* pObject = nullptr;
    int bShow = 0;
};

class JOB_SENDMESSAGE : public JOBHEADER {
public:
    CGObject* pObject = nullptr;
    unsigned nMessage = 0;
    GUIWPARAM wParam = 0;
    GUILPARAM lParam = 0;
};

class JOB_LOADING : public JOBHEADER {
public:
    int nLoadingStep = 0;
};

class JOB_ALIVEMESSAGE : public JOBHEADER {
public:
    uint32_t dwLastTime = 0;
};

class JOB_FADE : public JOBHEADER {
public:
    uint8_t byTargetAlpha = 0;
    int8_t chStep = 0;
    uint32_t dwLastTime = 0;
    uint32_t dwInterval = 0;
    CGObject* pObject = nullptr;
};

class JOB_MOVEGUI : public JOBHEADER {
public:
    CGObject* pObject = nullptr;
    int nDX = 0;
    int nDY = 0;
    int nDZ = 0;
    int nTargetX = 0;
    int nTargetY = 0;
    int nTargetZ = 0;
    uint32_t dwLastTime = 0;
    uint32_t dwInterval = 0;
};

class JOB_BGM : public JOBHEADER {
public:
    int nMusicID = 0;
};

// Clears a record's object pointer when that object is destroyed.
void JobForgetObject(JOBHEADER* job, const CGObject* gone);
