#include "device/UsbFrameReceiver.h"

#include "control/DebugLog.h"
#include "control/FrameBucket.h"
#include "device/QMDevice.h"
#include "platform/DriverSeam.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr ULONG_PTR kStatusSuccess = 0;

uint64_t SteadyMicroseconds()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

CUsbFrameReceiver::CUsbFrameReceiver(CQMDevice* device, HANDLE stream, uint32_t frameLength,
                                     uint32_t readLength, uint32_t headerBytes)
    : m_hStream(stream), m_pDevice(device), m_nFrameLength(frameLength), m_nReadLength(readLength),
      m_nHeaderBytes(headerBytes), m_pSeam(CDriverSeam::Get())
{
}

CUsbFrameReceiver::~CUsbFrameReceiver() { ForgetWriter(); }

// The pool stops calling back; waits for a call that is running.
void CUsbFrameReceiver::ForgetWriter()
{
    FrameBucketWriter* writer;
    {
        std::lock_guard lock(m_Lock);
        writer = m_pListenedWriter;
        m_pListenedWriter = nullptr;
    }
    if (writer)
        writer->SetSpaceListener({});
}

// A buffer came free: reads stalled for want of one are posted again.
void CUsbFrameReceiver::OnSpace()
{
    std::lock_guard lock(m_Lock);
    if (m_bStreaming && !m_bError)
        PostReads();
}

int CUsbFrameReceiver::CreateRequests()
{
    std::lock_guard lock(m_Lock);
    if (m_Contexts)
        return 0;
    m_Contexts = std::make_unique<FrameReadContext[]>(kReadContexts);
    for (int i = 0; i < kReadContexts; ++i) {
        std::memset(&m_Contexts[i].overlapped, 0, sizeof(OVERLAPPED));
        m_Contexts[i].sequence = 0;
        m_FreeList.push_back(&m_Contexts[i]);
    }
    return 0;
}

int CUsbFrameReceiver::SetFrameWriter(FrameBucketWriter* writer)
{
    ForgetWriter();
    {
        std::lock_guard lock(m_Lock);
        if (writer)
            writer->SetStreamError(0); // an earlier stream's error no longer shows
        m_pWriter = writer;
        m_pListenedWriter = writer;
    }
    if (writer)
        writer->SetSpaceListener([this] { OnSpace(); });
    return 0;
}

int CUsbFrameReceiver::Start()
{
    std::lock_guard lock(m_Lock);
    m_nSequence = 0;
    // Flags first, so that a read failing at once during the first posting
    // is seen as the stream error it is.
    m_bError = 0;
    m_bStreaming = 1;
    PostReads();
    return 0;
}

void CUsbFrameReceiver::Stop()
{
    std::lock_guard lock(m_Lock);
    if (!m_bStreaming)
        return;
    m_bStreaming = 0;
    // Workers re-posted most reads: cancel those of every thread.
    m_pSeam->CancelIoEx(m_hStream, nullptr);
    DebugLogA("Stop usb stream\r\n");
}

bool CUsbFrameReceiver::WaitIdle(DWORD limitMs)
{
    std::unique_lock lock(m_Lock);
    for (DWORD waited = 0; !m_PendingList.empty(); waited += kIdlePollMs) {
        if (waited >= limitMs)
            return false;
        lock.unlock();
        Sleep(kIdlePollMs);
        lock.lock();
    }
    return true;
}

bool CUsbFrameReceiver::CancelRequests()
{
    ForgetWriter();
    std::lock_guard lock(m_Lock);
    // A pending read still owns its context and buffer: the driver writes
    // into the one and completes the other.
    if (!m_PendingList.empty())
        return false;
    for (FrameReadContext* context : m_FreeList)
        context->buffer.reset();
    m_FreeList.clear();
    m_Contexts.reset();
    return true;
}

void CUsbFrameReceiver::Destroy(std::unique_ptr<CUsbFrameReceiver> receiver, DWORD limitMs)
{
    if (!receiver)
        return;
    if (receiver->WaitIdle(limitMs) && receiver->CancelRequests())
        return;
    DebugLogA("%p: reads still pending at close\r\n", static_cast<void*>(receiver.get()));
    receiver.release()->Abandon();
}

void CUsbFrameReceiver::Abandon()
{
    ForgetWriter();
    {
        std::lock_guard lock(m_Lock);
        m_bStreaming = 0;
        m_bAbandoned = true;
        if (m_pWriter)
            m_pKeptPool = m_pWriter->SharePool();
        m_pWriter = nullptr; // the pool's writer may go with its camera
        if (!m_PendingList.empty())
            return;
    }
    // The last read came back in the meantime.
    CancelRequests();
    delete this;
}

// A buffer whose read brought no frame goes back to the pool.
void CUsbFrameReceiver::GiveBack(const std::shared_ptr<CFrameBuffer>& buffer, uint32_t bytes)
{
    if (m_pWriter) {
        m_pWriter->CancelWriteBuffer(buffer);
        if (bytes != 0)
            m_pWriter->CountLostFrame();
    } else if (m_pKeptPool) {
        m_pKeptPool->Writer().CancelWriteBuffer(buffer);
    }
}

uint32_t CUsbFrameReceiver::Outstanding()
{
    std::lock_guard lock(m_Lock);
    return m_nOutstanding;
}

void CUsbFrameReceiver::PostReads()
{
    if (!m_pWriter)
        return;
    while (!m_FreeList.empty()) {
        FrameReadContext* context = m_FreeList.front();
        if (!PostOne(context))
            break;
    }
}

bool CUsbFrameReceiver::PostOne(FrameReadContext* context)
{
    std::shared_ptr<CFrameBuffer> buffer = m_pWriter->AcquireWriteBuffer();
    if (!buffer)
        return false;
    m_FreeList.pop_front();
    context->sequence = m_nSequence;
    if (!buffer->Reserve(m_nReadLength)) {
        m_pWriter->CancelWriteBuffer(buffer);
        m_FreeList.push_back(context);
        return false;
    }
    buffer->transferLength = m_nFrameLength;
    buffer->frameNumber = m_nSequence++;
    buffer->payloadOffset = 0;
    context->buffer = buffer;
    std::memset(&context->overlapped, 0, sizeof(OVERLAPPED));
    if (!m_pSeam->ReadFile(m_hStream, buffer->data.get(), buffer->capacity, nullptr, &context->overlapped)) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING) {
            DebugLog(L"------ReadFile err:%d---------\n", static_cast<int>(error));
            DebugLogA("%p: Prepare to read usb frame failed\r\n", static_cast<void*>(this));
            m_pWriter->CancelWriteBuffer(buffer);
            context->buffer.reset();
            m_FreeList.push_back(context);
            // With no read outstanding no completion will come to post
            // again: the stream would stall without a word.
            if (m_nOutstanding == 0 && m_bStreaming)
                FailStream();
            return false;
        }
    }
    m_PendingList.push_back(context);
    ++m_nOutstanding;
    return true;
}

void CUsbFrameReceiver::FailStream()
{
    m_bError = 1;
    if (m_pWriter)
        m_pWriter->SetStreamError(CAMERA_STATUS_DEVICE_LOST);
}

void CUsbFrameReceiver::CommitFrame(const std::shared_ptr<CFrameBuffer>& buffer)
{
    CameraFrameHead head{};
    m_pDevice->GetImageInfo(&head);
    if (m_nHeaderBytes >= sizeof(UsbFrameHeader)) {
        UsbFrameHeader header;
        std::memcpy(&header, buffer->data.get(), sizeof(header));
        buffer->timestamp = (uint64_t(header.timestampHigh) << 32) | header.timestampLow;
        buffer->frameNumber = header.frameNumber;
        buffer->payloadOffset = m_nHeaderBytes;
    } else {
        buffer->frameNumber = m_nSequence;
        buffer->timestamp = SteadyMicroseconds();
        buffer->payloadOffset = 0;
    }
    buffer->head = head;
    m_pWriter->CommitWriteBuffer(buffer);
}

void CUsbFrameReceiver::OnIOComplete(uint32_t bytes, OVERLAPPED* overlapped)
{
    {
        std::lock_guard lock(m_Lock);
        auto* context = reinterpret_cast<FrameReadContext*>(overlapped);
        const auto it = std::find(m_PendingList.begin(), m_PendingList.end(), context);
        if (it == m_PendingList.end())
            return; // not one of ours
        --m_nOutstanding;
        std::shared_ptr<CFrameBuffer> buffer = std::move(context->buffer);
        if (buffer) {
            if (m_pWriter && bytes == m_nFrameLength)
                CommitFrame(buffer);
            else
                GiveBack(buffer, bytes);
        }
        m_PendingList.erase(it);
        m_FreeList.push_back(context);
        const ULONG_PTR status = context->overlapped.Internal;
        if (m_bStreaming && status != kStatusSuccess && status != kStatusCancelled)
            FailStream();
        if (m_bStreaming && !m_bError)
            PostReads();
        if (!m_bAbandoned || !m_PendingList.empty())
            return;
    }
    // The last read of a closed stream: nothing can reach this key any more.
    DebugLogA("%p: the last late read came back\r\n", static_cast<void*>(this));
    CancelRequests();
    delete this;
}
