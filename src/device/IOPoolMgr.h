#pragma once
// The process-wide completion pool: one I/O completion port shared by every
// camera's stream, and one worker per processor that hands each completion
// to the CIOObject whose address is its key.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <vector>

class CIOPoolMgr {
public:
    // WaitForMultipleObjects waits for at most this many handles at once.
    static constexpr uint32_t kMaxWorkers = MAXIMUM_WAIT_OBJECTS;
    static constexpr ULONG_PTR kStopKey = 0xFFFFFFFF;

    // threads 0: one per processor. The port is made here; null on failure.
    explicit CIOPoolMgr(uint32_t threads = 0);
    ~CIOPoolMgr();
    CIOPoolMgr(const CIOPoolMgr&) = delete;
    CIOPoolMgr& operator=(const CIOPoolMgr&) = delete;

    int Start();
    // Ends the workers by stop packets; a bounded wait lets a caller that
    // must not block for long (module unload) give up. 0, or -12 when some
    // worker had not ended in time (its handle is closed all the same).
    int Stop(DWORD timeoutMs = INFINITE);

    HANDLE Port() const { return m_hPort; }
    uint32_t ThreadCount() const { return m_nThreads; }

    // The pool whose port the streams associate with; the device manager
    // installs its own. Null when none is installed.
    static CIOPoolMgr* Process();
    static void SetProcess(CIOPoolMgr* pool);

private:
    unsigned IOProcessThr_();
    static unsigned __stdcall ThreadEntry(void* pool);
    // False when the worker should end.
    bool Dispatch(BOOL ok, DWORD bytes, ULONG_PTR key, OVERLAPPED* overlapped);

    uint32_t m_nThreads;
    std::vector<HANDLE> m_Threads;
    HANDLE m_hPort = nullptr;
    std::atomic<uint32_t> m_bStop{0};
    std::atomic<uint32_t> m_nEntered{0}; // workers that reached their loop
};
