/*
 * Moves a task through its statuses and keeps the list of tasks parked behind it. Status changes
 * go through SetStatus, which remembers the status before and calls the suspend and resume hooks;
 * Reset alone writes the fields directly, so no hook runs. DoAfterRun suspends another task and
 * takes a link on it, which Reset gives back.
 */
#include "CTask.h"

#include <utility>

#include "AllObjectList.h"
#include "ErrorLog.h"
#include "HandleTable.h"
#include "SysError.h"

CTask::~CTask() {
    // A parked task may be gone already; the destructor must not throw.
    try {
        Reset();
    } catch (const SysError& e) {
        WriteErrorLog("CTask::~CTask: %s", e.Text());
    } catch (...) {
        WriteErrorLog("CTask::~CTask catch unknow exception!");
    }
    AllObjectListForget(this);
}

// Runs the body; on an exception it resets the task, logs and rethrows. A second exception from
// Reset is swallowed so that the first one reaches the caller. In the formats, "%.0d" prints
// nothing for a 0.
template <class Body> auto CTask::Guard(Body&& body, const char* where, int argument) -> decltype(body()) {
    try {
        return body();
    } catch (const SysError&) {
        try {
            Reset();
        } catch (...) {
        }
        WriteErrorLog(where, argument, "catch exception!");
        throw;
    } catch (...) {
        try {
            Reset();
        } catch (...) {
        }
        WriteErrorLog(where, argument, "catch unknow exception!");
        throw;
    }
}

int CTask::SetStatus(int status) {
    return Guard(
        [&] {
            m_nPrevStatus = m_nStatus;
            m_nStatus = status;
            if (m_nPrevStatus == TASK_SUSPENDED && status == TASK_RUNNING)
                OnResume();
            if (m_nPrevStatus == TASK_RUNNING && status == TASK_SUSPENDED)
                OnSuspend();
            return m_nPrevStatus;
        },
        "CTask::SetStatus(%d) %s", status);
}

int CTask::NextStatus() {
    return Guard(
        [&] {
            // Stepping by one relies on these statuses having consecutive values. A suspended or
            // finished task stays as it is.
            switch (m_nStatus) {
            case TASK_NEW:
            case TASK_READY:
            case TASK_RUNNING:
                SetStatus(m_nStatus + 1);
                break;
            case TASK_DONE:
                SetStatus(TASK_FINISHED);
                break;
            default:
                break;
            }
            return m_nPrevStatus;
        },
        "CTask::NextStatus%.0d %s");
}

void CTask::Suspend() {
    Guard(
        [&] {
            // Suspending twice would overwrite the saved status with TASK_SUSPENDED, and Resume
            // could no longer find the way back.
            if (m_nStatus != TASK_SUSPENDED && m_nStatus != TASK_FINISHED)
                SetStatus(TASK_SUSPENDED);
        },
        "CTask::Suspend%.0d %s");
}

void CTask::Resume() {
    Guard(
        [&] {
            if (m_nStatus == TASK_SUSPENDED)
                SetStatus(m_nPrevStatus);
        },
        "CTask::Resume%.0d %s");
}

void CTask::Reset() {
    for (const Handle__& h : m_lstAfterRun.items) {
        void* object = nullptr;
        if (GetHandleData(h, &object) & HANDLE_ERROR || !object)
            throw SysError("CTask object not exist!");
        // Gives back the link DoAfterRun took, so this must come before the list is cleared.
        static_cast<CTask*>(object)->DecreaseLinkCount();
    }
    m_lstAfterRun.items.clear();
    m_nRunMode = 0;
    m_nQueue = 2;
    m_nStatus = TASK_NEW;
    m_nPrevStatus = TASK_NEW;
    m_nRunCount = 0;
    m_nRunLimit = 0;
    m_hJob = NULL_HANDLE;
}

int CTask::DoAfterRun(Handle__ task) {
    try {
        void* object = nullptr;
        if (!IsValidHandle(task) || (GetHandleData(task, &object) & HANDLE_ERROR) || !object)
            return -1;
        auto* other = static_cast<CTask*>(object);
        other->Suspend();
        other->IncreaseLinkCount();
        // A task parked twice is listed twice and holds two links, matching the one link Reset
        // drops per entry.
        m_lstAfterRun.items.push_back(task);
        return 0;
    } catch (const SysError&) {
        try {
            Reset();
        } catch (...) {
        }
        WriteErrorLog("CTask::DoAfterRun(%s) catch exception!", FormatHandle(task));
        throw;
    } catch (...) {
        try {
            Reset();
        } catch (...) {
        }
        WriteErrorLog("CTask::DoAfterRun(%s) catch unknow exception!", FormatHandle(task));
        throw;
    }
}

int CTask::SetRunMode(int mode) {
    return std::exchange(m_nRunMode, mode);
}
int CTask::SetRunCount(int count) {
    return std::exchange(m_nRunCount, count);
}
// Just stores the handle and answers the old one; unlike DoAfterRun, it neither checks it nor
// takes a link.
Handle__ CTask::SetJob(Handle__ job) {
    return std::exchange(m_hJob, job);
}
