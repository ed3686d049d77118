#pragma once
// Reads frames from one open stream pipe: six overlapped reads outstanding,
// each into a buffer borrowed from the camera's frame pool, and every
// completion turned into a committed frame or a dropped one.
#include "device/IOObject.h"

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include "platform/Mutexes.h"

class CDriverSeam;
class CFrameBucket;
class CFrameBuffer;
class CQMDevice;
class FrameBucketWriter;

// One outstanding read; the completion's OVERLAPPED pointer is the context.
struct FrameReadContext {
    OVERLAPPED overlapped;
    uint32_t sequence;
    std::shared_ptr<CFrameBuffer> buffer; // empty while idle
};
static_assert(offsetof(FrameReadContext, overlapped) == 0);

// Leads every frame of the types with a header; the image follows.
struct UsbFrameHeader {
    uint32_t timestampLow;
    uint32_t timestampHigh;
    uint32_t frameNumber;
    uint32_t reserved;
};
static_assert(sizeof(UsbFrameHeader) == 16);
static_assert(offsetof(UsbFrameHeader, timestampHigh) == 4);
static_assert(offsetof(UsbFrameHeader, frameNumber) == 8);

class CUsbFrameReceiver final : public CIOObject {
public:
    static constexpr int kReadContexts = 6;
    static constexpr uint32_t kReadSlackBytes = 4096;
    static constexpr DWORD kIdlePollMs = 10;
    // A driver that never returns a cancelled read must not hang a close.
    static constexpr DWORD kIdleLimitMs = 5000;
    static constexpr ULONG_PTR kStatusCancelled = 0xC0000120;

    CUsbFrameReceiver(CQMDevice* device, HANDLE stream, uint32_t frameLength, uint32_t readLength,
                      uint32_t headerBytes);
    ~CUsbFrameReceiver() override;
    CUsbFrameReceiver(const CUsbFrameReceiver&) = delete;
    CUsbFrameReceiver& operator=(const CUsbFrameReceiver&) = delete;

    int CreateRequests();
    int SetFrameWriter(FrameBucketWriter* writer);
    int Start();
    void Stop();
    // True when every read came back within the limit.
    bool WaitIdle(DWORD limitMs = kIdleLimitMs);
    // Frees the contexts once no read is pending; false (and nothing freed)
    // while one is.
    bool CancelRequests();
    // Ends a receiver whose stream is stopped. A read still pending after
    // the limit can write into its buffer and complete on this key at any
    // time: then the receiver lets go of the frame pool's writer but keeps
    // its contexts, their buffers and itself until the last such read has
    // come back, gives the buffers back to the pool and frees itself. One
    // that never comes back keeps them for good.
    static void Destroy(std::unique_ptr<CUsbFrameReceiver> receiver, DWORD limitMs = kIdleLimitMs);

    void OnIOComplete(uint32_t bytes, OVERLAPPED* overlapped) override;

    uint32_t Outstanding();
    uint32_t FrameLength() const { return m_nFrameLength; }
    uint32_t ReadLength() const { return m_nReadLength; }
    bool Streaming() const { return m_bStreaming.load() != 0; }
    bool Errored() const { return m_bError.load() != 0; }

private:
    void PostReads();                              // m_Lock held
    bool PostOne(FrameReadContext* context);       // m_Lock held; false stops posting
    void CommitFrame(const std::shared_ptr<CFrameBuffer>& buffer); // m_Lock held
    void FailStream();                             // m_Lock held
    void OnSpace();
    void ForgetWriter();
    void Abandon();
    void GiveBack(const std::shared_ptr<CFrameBuffer>& buffer, uint32_t bytes); // m_Lock held

    HANDLE m_hStream;
    CQMDevice* m_pDevice;
    FrameBucketWriter* m_pWriter = nullptr;
    FrameBucketWriter* m_pListenedWriter = nullptr; // the pool calls OnSpace
    std::list<FrameReadContext*> m_FreeList;
    std::list<FrameReadContext*> m_PendingList;
    qmc::Mutex m_Lock;
    std::atomic<uint8_t> m_bStreaming{0};
    std::atomic<uint8_t> m_bError{0};
    uint32_t m_nSequence = 0;
    const uint32_t m_nFrameLength;
    const uint32_t m_nReadLength;
    uint32_t m_nOutstanding = 0;
    const uint32_t m_nHeaderBytes;
    std::shared_ptr<CDriverSeam> m_pSeam;
    std::unique_ptr<FrameReadContext[]> m_Contexts;
    bool m_bAbandoned = false;                // the stream is gone; reads still pending
    std::shared_ptr<CFrameBucket> m_pKeptPool; // where an abandoned receiver's buffers go back
};
