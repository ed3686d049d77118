/*
 * Counts the calls running on each open camera, so that closing one can wait for them. Enter
 * counts a call in and its lease counts it out; Remove moves the remaining count to m_Closing,
 * where later leaves find it. One mutex guards the three maps.
 */
#include "control/OpenCameraSet.h"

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
    // Erased before the wait, so that Enter refuses the handle and the count can fall.
    m_Calls.erase(it);
    if (calls == 0)
        return;
    // Calls of this thread on this camera never leave while it waits here.
    const auto mine = m_ThreadCalls.find({handle, std::this_thread::get_id()});
    const uint32_t own = mine == m_ThreadCalls.end() ? 0 : mine->second;
    m_Closing[handle] = calls;
    // With 3 calls inside, 1 of them this thread's, the wait ends at 1.
    m_Left.wait(lock, [&] { return m_Closing[handle] <= own; });
    m_Closing.erase(handle);
}

void COpenCameraSet::Clear()
{
    std::lock_guard lock(m_Mutex);
    m_Calls.clear();
    m_ThreadCalls.clear();
}

COpenCameraSet::Lease COpenCameraSet::Enter(const void* handle)
{
    std::lock_guard lock(m_Mutex);
    const auto it = m_Calls.find(handle);
    if (!handle || it == m_Calls.end())
        return {};
    ++it->second;
    ++m_ThreadCalls[{handle, std::this_thread::get_id()}];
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
        if (const auto mine = m_ThreadCalls.find({handle, std::this_thread::get_id()}); mine != m_ThreadCalls.end())
            if (--mine->second == 0)
                m_ThreadCalls.erase(mine);
        if (const auto it = m_Calls.find(handle); it != m_Calls.end()) {
            --it->second;
            return;
        }
        const auto closing = m_Closing.find(handle);
        // A lease of the closing thread can outlive the closing entry; nothing is left to count
        // then.
        if (closing == m_Closing.end() || closing->second == 0)
            return;
        --closing->second;
    }
    // Closers of different cameras share m_Left, so all wake and check their own count.
    m_Left.notify_all();
}
