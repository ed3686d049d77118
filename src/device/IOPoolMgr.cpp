#include "device/IOPoolMgr.h"

#include "control/DebugLog.h"
#include "device/IOObject.h"
#include "platform/Clock.h"
#include "QMCamera.h"

#include <process.h>

#include <algorithm>

namespace {

std::atomic<CIOPoolMgr*> g_ProcessPool{nullptr};
constexpr DWORD kStartWaitMs = 2000;
constexpr uint32_t kFailedDequeuePauseMs = 10;

uint32_t ProcessorCount()
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors ? info.dwNumberOfProcessors : 1;
}

} // namespace

CIOPoolMgr::CIOPoolMgr(uint32_t threads)
    : m_nThreads(std::min(threads ? threads : ProcessorCount(), kMaxWorkers)),
      m_hPort(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 0))
{
}

CIOPoolMgr::~CIOPoolMgr()
{
    Stop();
    CIOPoolMgr* self = this;
    g_ProcessPool.compare_exchange_strong(self, nullptr);
    if (m_hPort)
        CloseHandle(m_hPort);
}

CIOPoolMgr* CIOPoolMgr::Process() { return g_ProcessPool.load(); }
void CIOPoolMgr::SetProcess(CIOPoolMgr* pool) { g_ProcessPool.store(pool); }

int CIOPoolMgr::Start()
{
    if (!m_hPort)
        return CAMERA_STATUS_FAILED;
    if (!m_Threads.empty())
        return CAMERA_STATUS_SUCCESS;
    m_bStop = 0;
    m_nEntered = 0;
    for (uint32_t i = 0; i < m_nThreads; ++i) {
        const uintptr_t thread = _beginthreadex(nullptr, 0, &CIOPoolMgr::ThreadEntry, this, 0, nullptr);
        if (thread)
            m_Threads.push_back(reinterpret_cast<HANDLE>(thread));
    }
    // A worker that has not started yet when the library is unloaded would
    // start in unmapped code: wait until every one runs (bounded, in case
    // this is ever reached with the loader lock held).
    for (DWORD waited = 0; m_nEntered.load() < m_Threads.size() && waited < kStartWaitMs; ++waited)
        Sleep(1);
    return CAMERA_STATUS_SUCCESS;
}

int CIOPoolMgr::Stop(DWORD timeoutMs)
{
    if (m_Threads.empty())
        return CAMERA_STATUS_SUCCESS;
    m_bStop = 1;
    for (std::size_t i = 0; i < m_Threads.size(); ++i)
        PostQueuedCompletionStatus(m_hPort, 0, kStopKey, nullptr);
    // The workers are capped at the wait limit, so one wait covers them all.
    const DWORD waited = WaitForMultipleObjects(static_cast<DWORD>(m_Threads.size()), m_Threads.data(),
                                                TRUE, timeoutMs);
    for (HANDLE thread : m_Threads)
        CloseHandle(thread);
    m_Threads.clear();
    return waited == WAIT_TIMEOUT || waited == WAIT_FAILED ? CAMERA_STATUS_TIMEOUT
                                                           : CAMERA_STATUS_SUCCESS;
}

unsigned __stdcall CIOPoolMgr::ThreadEntry(void* pool)
{
    static_cast<CIOPoolMgr*>(pool)->m_nEntered.fetch_add(1);
    const unsigned result = static_cast<CIOPoolMgr*>(pool)->IOProcessThr_();
    _endthreadex(result);
    return result;
}

unsigned CIOPoolMgr::IOProcessThr_()
{
    while (!m_bStop) {
        DWORD bytes = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* overlapped = nullptr;
        const BOOL ok = GetQueuedCompletionStatus(m_hPort, &bytes, &key, &overlapped, INFINITE);
        if (!Dispatch(ok, bytes, key, overlapped))
            return 0;
    }
    return 0;
}

bool CIOPoolMgr::Dispatch(BOOL ok, DWORD bytes, ULONG_PTR key, OVERLAPPED* overlapped)
{
    if (ok && key == kStopKey) {
        DebugLog(L"IOProcessThr_ success end\n");
        return false;
    }
    if (!ok) {
        const DWORD error = GetLastError();
        DebugLog(L"GetQueuedCompletionStatus:%u\n", static_cast<unsigned>(error));
        if (error == ERROR_ABANDONED_WAIT_0) {
            DebugLog(L"IOProcessThr_ Break end\n");
            return false;
        }
        if (!overlapped) {
            // Nothing was dequeued. The worker carries on, as the pool has no
            // other to take its place; the pause keeps a lasting failure from
            // spinning.
            DebugLog(L"--------unknown err--------\n");
            SleepMs(kFailedDequeuePauseMs);
            return true;
        }
    }
    if (key && key != kStopKey)
        reinterpret_cast<CIOObject*>(key)->OnIOComplete(bytes, overlapped);
    return true;
}
