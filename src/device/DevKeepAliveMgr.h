#pragma once
// Looks for the devices of lost cameras: while any camera is registered, one
// worker offers the present, idle devices to every registered camera every
// interval. The device search itself is the derived class's, through three
// hooks.
//
// Lock order: the worker calls the cameras back with the keep-alive lock
// held, and the callbacks take the cameras' locks. Callers therefore
// register and unregister without holding a camera's lock; in return,
// KLive_UnregisterDev from another thread returns only after a running pass
// has finished calling back, so the object may be destroyed afterwards.
#include "control/DevKeepAliveObj.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CQMDevice;

class CDevKeepAliveMgr {
public:
    static constexpr uint32_t kIntervalMs = 500;

    CDevKeepAliveMgr() = default;
    virtual ~CDevKeepAliveMgr();
    CDevKeepAliveMgr(const CDevKeepAliveMgr&) = delete;
    CDevKeepAliveMgr& operator=(const CDevKeepAliveMgr&) = delete;

    // Fills the list with the devices to offer in this pass.
    virtual int CollectDevices(std::list<std::shared_ptr<CQMDevice>>* out);
    virtual int OnThreadStart();
    virtual int OnThreadStop();

    // 0, or -1 for a null object; registering twice keeps one entry.
    int KLive_RegisterDev(CDevKeepAliveObj* obj);
    // 0 when the object was registered, -1 when not.
    int KLive_UnregisterDev(CDevKeepAliveObj* obj);
    bool IsRegistered(CDevKeepAliveObj* obj);

protected:
    void StartKeepAliveThread();
    void StopKeepAliveThread();
    // Stops the worker and waits for every worker that was ever started to
    // end: without limit when bounded is false (a worker calling this about
    // itself is let go), else at most boundMs in all, in which case ended
    // threads are let go instead of joined, because a thread cannot finish
    // while the module's unload notification runs. True when all ended.
    bool EndKeepAliveWorkers(bool bounded, DWORD boundMs);

    std::recursive_mutex& KeepAliveLock() { return m_Lock; }

private:
    // One worker with its own stop token, so that a worker told to stop
    // never picks up the flag of the next one.
    struct Worker {
        std::thread thread;
        std::atomic<uint8_t> stop{0};
        std::atomic<bool> ended{false};
    };

    void KeepAliveThreadProc(const std::shared_ptr<Worker>& worker);
    // Step 7 of a pass, with the lock held.
    void OfferDevices(std::list<std::shared_ptr<CQMDevice>>& devices);
    void JoinOrLetGo(Worker& worker);

    std::shared_ptr<Worker> m_pWorker;                 // the running worker, or null
    std::recursive_mutex m_Lock;                       // registered list and workers
    std::vector<std::shared_ptr<Worker>> m_Stopping;   // told to stop, not yet joined
    std::list<CDevKeepAliveObj*> m_Registered;         // not owned
    uint32_t m_Interval = kIntervalMs;
};
