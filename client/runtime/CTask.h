#pragma once
// A unit of work spread over logic steps: a small state machine owning one job,
// advanced by the table client's task runner. Tasks waiting for this one are kept
// by handle on its after-run list and filed again once it is done.
#include <list>

#include "Handle.h"
#include "HandleList.h"

enum TaskStatus : int {
    TASK_NEW = 0,
    TASK_READY = 1,
    TASK_RUNNING = 2,
    TASK_DONE = 3,
    TASK_SUSPENDED = 4,
    TASK_FINISHED = 5
};

class CTask {
public:
    using AfterRunIterator = std::list<Handle__>::iterator;

    CTask() = default;
    CTask(const CTask&) = delete;
    CTask& operator=(const CTask&) = delete;
    virtual ~CTask();
    virtual void Hook1() {}
    virtual void Hook2() {}
    virtual void Hook3() {}
    virtual void Hook4() {}
    virtual void OnResume() {}
    virtual void OnSuspend() {}

    int SetStatus(int status);
    int NextStatus();
    void Suspend();
    void Resume();
    void Reset();
    int DoAfterRun(Handle__ task);

    int SetRunMode(int mode);
    int GetRunMode() const { return m_nRunMode; }
    int GetQueue() const { return m_nQueue; }
    int GetStatus() const { return m_nStatus; }
    int GetPrevStatus() const { return m_nPrevStatus; }
    int GetRunCount() const { return m_nRunCount; }
    int SetRunCount(int count);
    int GetRunLimit() const { return m_nRunLimit; }
    int GetLinkCount() const { return m_nLinkCount; }
    void IncreaseLinkCount() { ++m_nLinkCount; }
    void DecreaseLinkCount() { --m_nLinkCount; }
    Handle__ SetJob(Handle__ job);
    Handle__ GetJob() const { return m_hJob; }

    AfterRunIterator AfterRunBegin() { return m_lstAfterRun.items.begin(); }
    AfterRunIterator AfterRunEnd() { return m_lstAfterRun.items.end(); }
    AfterRunIterator AfterRunNext(AfterRunIterator it) { return ++it; }
    Handle__ AfterRunHandle(AfterRunIterator it) const { return *it; }
    int AfterRunEqual(AfterRunIterator a, AfterRunIterator b) const { return a == b ? 1 : 0; }

private:
    template <class Body> auto Guard(Body&& body, const char* where, int argument = 0) -> decltype(body());

    int m_nRunMode = 0;
    int m_nQueue = 2;
    int m_nStatus = TASK_NEW;
    int m_nPrevStatus = TASK_NEW;
    int m_nRunCount = 0;
    int m_nRunLimit = 0;
    int m_nLinkCount = 0;
    HandleList m_lstAfterRun;
    Handle__ m_hJob = NULL_HANDLE;
};
