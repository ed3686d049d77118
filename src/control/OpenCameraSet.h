#pragma once
// The handles of the cameras that are open, for the exports to check every
// handle against, and the calls running on each: a camera is destroyed only
// after the calls that entered before its close have left.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

class COpenCameraSet {
public:
    // The process's set, shared by the camera manager and the exports.
    static COpenCameraSet& Process();

    // Keeps a camera from being destroyed while a call runs on it; empty for
    // a handle that is not open.
    class Lease {
    public:
        Lease() = default;
        Lease(Lease&& other) noexcept : m_pSet(other.m_pSet), m_pHandle(other.m_pHandle) { other.m_pSet = nullptr; }
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        explicit operator bool() const { return m_pSet != nullptr; }

    private:
        friend class COpenCameraSet;
        Lease(COpenCameraSet* set, const void* handle) : m_pSet(set), m_pHandle(handle) {}
        COpenCameraSet* m_pSet = nullptr;
        const void* m_pHandle = nullptr;
    };

    void Add(const void* handle);
    // Refuses new calls on handle, then waits until the running ones left.
    // Calls on handle of the closing thread itself (a close from inside a
    // call on it) are not waited for; every other thread's are.
    void Remove(const void* handle);
    // Forgets every handle without waiting (the library is being unloaded).
    void Clear();
    Lease Enter(const void* handle);
    bool Contains(const void* handle);

private:
    void Leave(const void* handle);

    std::mutex m_Mutex;
    std::condition_variable m_Left;
    std::map<const void*, uint32_t> m_Calls; // open handle -> calls inside
    std::map<const void*, uint32_t> m_Closing;
    // Calls inside, per camera and thread.
    std::map<std::pair<const void*, std::thread::id>, uint32_t> m_ThreadCalls;
};
