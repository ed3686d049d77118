#include "control/OpenCameraSet.h"

namespace {

// Calls the current thread has entered, so that a close from inside one of
// them does not wait for itself.
thread_local uint32_t t_CallsOnThread = 0;

} // namespace

COpenCameraSet& COpenCameraSet::Process()
{
    static COpenCameraSet set;
    return set;
}

COpenCameraSet::Lease::~Lease()
{
    if (m_pSet)
        m_pSet->Leave(m_pHandle);
}

void COpenCameraSet::Add(const void* handle)
{
    std::lock_guard lock(m_Mutex);
    m_Calls[handle] = 0;
}

void COpenCameraSet::Remove(const void* handle)
{
    std::unique_lock lock(m_Mutex);
    const auto it = m_Calls.find(handle);
    if (it == m_Calls.end())
        return;
    const uint32_t calls = it->second;
    m_Calls.erase(it);
    if (calls == 0)
        return;
    // Calls of this thread never leave while it waits here.
    const uint32_t own = t_CallsOnThread;
    m_Closing[handle] = calls;
    m_Left.wait(lock, [&] { return m_Closing[handle] <= own; });
    m_Closing.erase(handle);
}

void COpenCameraSet::Clear()
{
    std::lock_guard lock(m_Mutex);
    m_Calls.clear();
}

COpenCameraSet::Lease COpenCameraSet::Enter(const void* handle)
{
    std::lock_guard lock(m_Mutex);
    const auto it = m_Calls.find(handle);
    if (!handle || it == m_Calls.end())
        return {};
    ++it->second;
    ++t_CallsOnThread;
    return Lease(this, handle);
}

bool COpenCameraSet::Contains(const void* handle)
{
    std::lock_guard lock(m_Mutex);
    return m_Calls.count(handle) != 0;
}

void COpenCameraSet::Leave(const void* handle)
{
    {
        std::lock_guard lock(m_Mutex);
        --t_CallsOnThread;
        if (const auto it = m_Calls.find(handle); it != m_Calls.end()) {
            --it->second;
            return;
        }
        const auto closing = m_Closing.find(handle);
        if (closing == m_Closing.end() || closing->second == 0)
            return;
        --closing->second;
    }
    m_Left.notify_all();
}
