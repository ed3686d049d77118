#pragma once
// The simulator with a stream driver of the test's own: the pipe's reads stay
// pending until the test completes them, and a cancel only marks them, as a
// driver does that gives cancelled reads back late (or never).
#include "ForwardingSeam.h"
#include "platform/DriverInterface.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

class HeldReadsSeam final : public ForwardingSeam {
public:
    static constexpr ULONG_PTR kStatusCancelled = 0xC0000120;

    struct Read {
        HANDLE pipe;
        uint8_t* buffer;
        DWORD bytes;
        OVERLAPPED* overlapped;
        HANDLE port;
        ULONG_PTR key;
        bool cancelled;
    };

    using ForwardingSeam::ForwardingSeam;

    HANDLE CreateFileA(const char* path, DWORD a, DWORD s, DWORD c, DWORD f) override
    {
        const HANDLE handle = m_Inner->CreateFileA(path, a, s, c, f);
        const std::string text(path), suffix(kStreamPipeSuffix);
        if (text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0) {
            std::lock_guard lock(m_Lock);
            m_Pipe = handle;
        }
        return handle;
    }
    bool AssociateWithCompletionPort(HANDLE h, HANDLE port, ULONG_PTR key, DWORD c) override
    {
        {
            std::lock_guard lock(m_Lock);
            if (h == m_Pipe) {
                m_Port = port;
                m_Key = key;
            }
        }
        return m_Inner->AssociateWithCompletionPort(h, port, key, c);
    }
    BOOL ReadFile(HANDLE h, void* buffer, DWORD bytes, DWORD* read, OVERLAPPED* o) override
    {
        {
            std::lock_guard lock(m_Lock);
            if (h == m_Pipe) {
                m_Reads.push_back({h, static_cast<uint8_t*>(buffer), bytes, o, m_Port, m_Key, false});
                SetLastError(ERROR_IO_PENDING);
                return FALSE;
            }
        }
        return m_Inner->ReadFile(h, buffer, bytes, read, o);
    }
    BOOL CancelIo(HANDLE h) override { return Cancel(h) ? TRUE : m_Inner->CancelIo(h); }
    BOOL CancelIoEx(HANDLE h, OVERLAPPED* o) override { return Cancel(h) ? TRUE : m_Inner->CancelIoEx(h, o); }

    // Reads not given back yet, oldest first.
    std::vector<Read> Pending(bool cancelled)
    {
        std::lock_guard lock(m_Lock);
        std::vector<Read> found;
        for (const Read& r : m_Reads)
            if (r.cancelled == cancelled)
                found.push_back(r);
        return found;
    }
    // The oldest live read brings a frame of bytes, every one of them fill.
    void CompleteFrame(DWORD bytes, uint8_t fill)
    {
        std::lock_guard lock(m_Lock);
        for (auto it = m_Reads.begin(); it != m_Reads.end(); ++it) {
            if (it->cancelled)
                continue;
            std::memset(it->buffer, fill, bytes);
            Post(*it, bytes, 0);
            m_Reads.erase(it);
            return;
        }
    }
    // The cancelled reads come back at last; the driver wrote fill into their
    // whole buffers before it let go of them.
    void ReturnCancelled(uint8_t fill)
    {
        std::lock_guard lock(m_Lock);
        for (auto it = m_Reads.begin(); it != m_Reads.end();) {
            if (!it->cancelled) {
                ++it;
                continue;
            }
            std::memset(it->buffer, fill, it->bytes);
            Post(*it, 0, kStatusCancelled);
            it = m_Reads.erase(it);
        }
    }

private:
    bool Cancel(HANDLE h)
    {
        std::lock_guard lock(m_Lock);
        if (h != m_Pipe)
            return false;
        for (Read& r : m_Reads)
            r.cancelled = r.cancelled || r.pipe == h;
        return true;
    }
    static void Post(const Read& r, DWORD bytes, ULONG_PTR status)
    {
        r.overlapped->Internal = status;
        r.overlapped->InternalHigh = bytes;
        PostQueuedCompletionStatus(r.port, bytes, r.key, r.overlapped);
    }

    std::mutex m_Lock;
    HANDLE m_Pipe = INVALID_HANDLE_VALUE;
    HANDLE m_Port = nullptr;
    ULONG_PTR m_Key = 0;
    std::vector<Read> m_Reads;
};
