#include "device/DevKeepAliveMgr.h"

#include "control/DebugLog.h"
#include "platform/Clock.h"
#include "QMCamera.h"

#include <algorithm>

namespace {

// Real time, not the library clock: this measures how far the threads got.
constexpr DWORD kEndPollMs = 1;

} // namespace

CDevKeepAliveMgr::~CDevKeepAliveMgr()
{
    EndKeepAliveWorkers(false, 0);
}

int CDevKeepAliveMgr::CollectDevices(std::list<std::shared_ptr<CQMDevice>>*) { return CAMERA_STATUS_SUCCESS; }
int CDevKeepAliveMgr::OnThreadStart() { return CAMERA_STATUS_SUCCESS; }
int CDevKeepAliveMgr::OnThreadStop() { return CAMERA_STATUS_SUCCESS; }

int CDevKeepAliveMgr::KLive_RegisterDev(CDevKeepAliveObj* obj)
{
    if (!obj)
        return CAMERA_STATUS_FAILED;
    std::lock_guard lock(m_Lock);
    if (std::find(m_Registered.begin(), m_Registered.end(), obj) == m_Registered.end()) {
        m_Registered.push_back(obj);
        DebugLog(L"KLive_RegisterDev:%p,add:%zu\n", static_cast<void*>(obj), m_Registered.size());
    }
    if (!m_pWorker && !m_Registered.empty())
        StartKeepAliveThread();
    return CAMERA_STATUS_SUCCESS;
}

int CDevKeepAliveMgr::KLive_UnregisterDev(CDevKeepAliveObj* obj)
{
    std::lock_guard lock(m_Lock);
    const std::size_t before = m_Registered.size();
    m_Registered.remove(obj);
    if (m_Registered.size() == before)
        return CAMERA_STATUS_FAILED;
    DebugLog(L"NO KLive_UnregisterDev:%p,del:%zu\n", static_cast<void*>(obj), m_Registered.size());
    if (m_Registered.empty())
        StopKeepAliveThread();
    return CAMERA_STATUS_SUCCESS;
}

bool CDevKeepAliveMgr::IsRegistered(CDevKeepAliveObj* obj)
{
    std::lock_guard lock(m_Lock);
    return std::find(m_Registered.begin(), m_Registered.end(), obj) != m_Registered.end();
}

void CDevKeepAliveMgr::StartKeepAliveThread()
{
    std::lock_guard lock(m_Lock);
    if (m_pWorker)
        return;
    // A worker told to stop may still be in its pass. Starting a second one
    // beside it would run two passes and two sets of hooks at once, so it is
    // waited for; this cannot deadlock, since a worker never waits for the
    // lock. When the caller is that worker (a callback registering again),
    // the worker simply goes on.
    const auto self = std::this_thread::get_id();
    for (auto it = m_Stopping.begin(); it != m_Stopping.end(); ++it) {
        if ((*it)->thread.get_id() == self) {
            m_pWorker = *it;
            m_Stopping.erase(it);
            m_pWorker->stop = 0;
            return;
        }
    }
    for (auto& worker : m_Stopping)
        JoinOrLetGo(*worker);
    m_Stopping.clear();
    auto worker = std::make_shared<Worker>();
    worker->thread = std::thread([this, worker] { KeepAliveThreadProc(worker); });
    m_pWorker = std::move(worker);
}

void CDevKeepAliveMgr::StopKeepAliveThread()
{
    std::lock_guard lock(m_Lock);
    if (!m_pWorker)
        return;
    // Not waited for here: this runs on the worker itself when the last
    // camera unregisters from its callback. The thread is kept to be joined.
    m_pWorker->stop = 1;
    m_Stopping.push_back(std::move(m_pWorker));
}

void CDevKeepAliveMgr::JoinOrLetGo(Worker& worker)
{
    if (!worker.thread.joinable())
        return;
    if (worker.thread.get_id() == std::this_thread::get_id())
        worker.thread.detach();
    else
        worker.thread.join();
}

bool CDevKeepAliveMgr::EndKeepAliveWorkers(bool bounded, DWORD boundMs)
{
    std::vector<std::shared_ptr<Worker>> workers;
    {
        std::lock_guard lock(m_Lock);
        StopKeepAliveThread();
        workers.swap(m_Stopping);
    }
    bool allEnded = true;
    const ULONGLONG deadline = GetTickCount64() + boundMs;
    for (auto& worker : workers) {
        if (!bounded) {
            JoinOrLetGo(*worker);
            continue;
        }
        while (!worker->ended && GetTickCount64() < deadline)
            Sleep(kEndPollMs);
        allEnded = allEnded && worker->ended;
        if (worker->thread.joinable())
            worker->thread.detach();
    }
    return allEnded;
}

void CDevKeepAliveMgr::KeepAliveThreadProc(const std::shared_ptr<Worker>& worker)
{
    OnThreadStart();
    bool holding = false;
    for (;;) {
        if (worker->stop)
            break;
        if (!m_Lock.try_lock()) {
            SleepMs(m_Interval);
            continue;
        }
        if (m_Registered.empty()) {
            holding = true;
            break;
        }
        m_Lock.unlock();
        std::list<std::shared_ptr<CQMDevice>> devices;
        if (CollectDevices(&devices) != CAMERA_STATUS_SUCCESS) {
            SleepMs(m_Interval);
            continue;
        }
        if (!m_Lock.try_lock()) {
            SleepMs(m_Interval);
            continue;
        }
        OfferDevices(devices);
        if (worker->stop) {
            holding = true;
            break;
        }
        m_Lock.unlock();
        SleepMs(m_Interval);
    }
    OnThreadStop();
    if (holding)
        m_Lock.unlock();
    // The last touch of the manager: after this the worker only leaves.
    worker->ended = true;
}

void CDevKeepAliveMgr::OfferDevices(std::list<std::shared_ptr<CQMDevice>>& devices)
{
    // A callback may unregister itself or another camera, or register one:
    // walk a copy, and skip whoever left the list meanwhile, since it may be
    // gone already.
    const std::vector<CDevKeepAliveObj*> order(m_Registered.begin(), m_Registered.end());
    for (CDevKeepAliveObj* obj : order) {
        if (std::find(m_Registered.begin(), m_Registered.end(), obj) != m_Registered.end())
            obj->OnReconnect(&devices);
    }
}
