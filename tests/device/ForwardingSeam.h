#pragma once
// A driver seam that passes every call to another one (the simulator), for
// fixtures that change one thing the driver does; SeamOverride puts one in
// force for its lifetime.
#include "platform/DriverSeam.h"

#include <memory>
#include <utility>

class ForwardingSeam : public CDriverSeam {
public:
    explicit ForwardingSeam(std::shared_ptr<CDriverSeam> inner) : m_Inner(std::move(inner)) {}

    std::vector<DeviceInterfaceEntry> ListInterfaces(const GUID& c) override { return m_Inner->ListInterfaces(c); }
    HANDLE CreateFileA(const char* p, DWORD a, DWORD s, DWORD c, DWORD f) override
    {
        return m_Inner->CreateFileA(p, a, s, c, f);
    }
    BOOL CloseHandle(HANDLE h) override { return m_Inner->CloseHandle(h); }
    BOOL DeviceIoControl(HANDLE h, DWORD code, const void* in, DWORD inBytes, void* out, DWORD outBytes,
                         DWORD* returned, OVERLAPPED* o) override
    {
        return m_Inner->DeviceIoControl(h, code, in, inBytes, out, outBytes, returned, o);
    }
    BOOL ReadFile(HANDLE h, void* b, DWORD n, DWORD* r, OVERLAPPED* o) override { return m_Inner->ReadFile(h, b, n, r, o); }
    BOOL CancelIo(HANDLE h) override { return m_Inner->CancelIo(h); }
    BOOL CancelIoEx(HANDLE h, OVERLAPPED* o) override { return m_Inner->CancelIoEx(h, o); }
    bool AssociateWithCompletionPort(HANDLE h, HANDLE p, ULONG_PTR k, DWORD c) override
    {
        return m_Inner->AssociateWithCompletionPort(h, p, k, c);
    }
    bool ReachesHardware() const override { return m_Inner->ReachesHardware(); }

protected:
    std::shared_ptr<CDriverSeam> m_Inner;
};

// Puts a seam in force over the current one and puts that back afterwards.
template <class Seam> class SeamOverride {
public:
    template <class... Args>
    explicit SeamOverride(Args&&... args)
        : m_Seam(std::make_shared<Seam>(CDriverSeam::Get(), std::forward<Args>(args)...)),
          m_Previous(CDriverSeam::Install(m_Seam))
    {
    }
    ~SeamOverride() { CDriverSeam::Install(m_Previous); }
    SeamOverride(const SeamOverride&) = delete;
    SeamOverride& operator=(const SeamOverride&) = delete;
    Seam& operator*() { return *m_Seam; }
    Seam* operator->() { return m_Seam.get(); }

private:
    std::shared_ptr<Seam> m_Seam;
    std::shared_ptr<CDriverSeam> m_Previous;
};
