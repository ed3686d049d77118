#include "control/FrameBucket.h"

#include "QMCamera.h"
#include "control/DebugLog.h"

#include <algorithm>
#include <chrono>

CFrameBucket::CFrameBucket(int buffers) : m_pWriter(std::make_unique<FrameBucketWriter>(*this))
{
    m_Buffers.reserve(buffers > 0 ? buffers : 0);
    for (int i = 0; i < buffers; ++i)
        m_Buffers.push_back(std::make_shared<CFrameBuffer>());
}

CFrameBucket::~CFrameBucket()
{
    std::lock_guard lock(m_Mutex);
    m_Readers.clear();
}

void CFrameBucket::Close()
{
    {
        std::lock_guard lock(m_Mutex);
        m_bClosed = true;
    }
    m_Cond.notify_all();
}

void CFrameBucket::SetSpaceListener(std::function<void()> listener)
{
    std::lock_guard lock(m_ListenerMutex);
    m_SpaceListener = std::move(listener);
}

void CFrameBucket::NotifySpace()
{
    std::lock_guard lock(m_ListenerMutex);
    if (m_SpaceListener)
        m_SpaceListener();
}

FrameBucketReader* CFrameBucket::AddReader()
{
    std::lock_guard lock(m_Mutex);
    m_Readers.push_back(std::make_unique<FrameBucketReader>(*this));
    return m_Readers.back().get();
}

void CFrameBucket::RemoveReader(FrameBucketReader* reader)
{
    std::lock_guard lock(m_Mutex);
    for (auto it = m_Readers.begin(); it != m_Readers.end(); ++it) {
        if (it->get() == reader) {
            reader->ReleaseAll();
            m_Readers.erase(it);
            return;
        }
    }
}

FrameBucketWriter& CFrameBucket::AttachWriter()
{
    m_nStatus.store(0);
    return *m_pWriter;
}

void CFrameBucket::Rewind()
{
    std::lock_guard lock(m_Mutex);
    m_WriteCursor = kStart;
    m_LatestCursor = kStart;
}

int CFrameBucket::PositionOf(const CFrameBuffer* buffer) const
{
    for (size_t i = 0; i < m_Buffers.size(); ++i)
        if (m_Buffers[i].get() == buffer)
            return static_cast<int>(i);
    return kStart;
}

std::shared_ptr<CFrameBuffer> CFrameBucket::Acquire()
{
    std::lock_guard lock(m_Mutex);
    const int n = static_cast<int>(m_Buffers.size());
    const int first = m_WriteCursor == kStart ? 0 : (m_WriteCursor + 1) % n;
    const int visits = m_WriteCursor == kStart ? n : n - 1;
    for (int step = 0; step < visits; ++step) {
        const int pos = (first + step) % n;
        if (pos == m_LatestCursor)
            continue;
        CFrameBuffer& b = *m_Buffers[pos];
        if (b.state != kFrameWriting && b.readerCount.load() < 1) {
            m_WriteCursor = pos;
            b.state = kFrameWriting;
            return m_Buffers[pos];
        }
    }
    return {};
}

void CFrameBucket::Commit(const std::shared_ptr<CFrameBuffer>& buffer)
{
    if (!buffer)
        return;
    m_nCommitted.fetch_add(1);
    {
        std::lock_guard lock(m_Mutex);
        const int pos = PositionOf(buffer.get());
        if (pos == kStart)
            return;
        buffer->state = kFrameReady;
        buffer->sequence = m_NextSequence++;
        m_LatestCursor = pos;
    }
    m_Cond.notify_all();
}

void CFrameBucket::Cancel(const std::shared_ptr<CFrameBuffer>& buffer)
{
    if (!buffer)
        return;
    std::lock_guard lock(m_Mutex);
    buffer->state = kFrameFree;
}

void CFrameBucket::SetStatus(int status)
{
    {
        std::lock_guard lock(m_Mutex);
        m_nStatus.store(status);
    }
    m_Cond.notify_all();
}

// The newest committed frame, when it is newer than what the reader saw.
std::shared_ptr<CFrameBuffer> CFrameBucket::TakeLatest(uint64_t& lastSeen)
{
    if (m_LatestCursor == kStart)
        return {};
    const auto& latest = m_Buffers[m_LatestCursor];
    if (latest->state != kFrameReady || latest->sequence <= lastSeen)
        return {};
    lastSeen = latest->sequence;
    latest->readerCount.fetch_add(1);
    return latest;
}

bool CFrameBucket::ReleaseHeld(const std::shared_ptr<CFrameBuffer>& held)
{
    if (!held || held->readerCount.load() <= 0 || held->readerCount.fetch_sub(1) != 1)
        return false;
    held->state = kFrameFree;
    return true;
}

int FrameBucketReader::RequestFrame(std::shared_ptr<CFrameBuffer>& out, uint32_t timeoutMs)
{
    if (const int status = m_Bucket.Status())
        return status;
    std::shared_ptr<CFrameBuffer> frame;
    {
        std::unique_lock<std::mutex> lock(m_Bucket.m_Mutex);
        // A place for this request, kept while it waits: the frames it and
        // the others get never exceed the limit.
        if (static_cast<int>(m_Held.size()) + m_nWaiting >= m_Bucket.HoldLimit())
            return CAMERA_STATUS_FAILED;
        ++m_nWaiting;
        frame = m_Bucket.TakeLatest(m_LastSeen);
        const int32_t wait = static_cast<int32_t>(timeoutMs);
        if (!frame && wait > 0 && !m_Bucket.m_bClosed) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
            m_Bucket.m_Cond.wait_until(lock, deadline, [&] {
                if (m_Bucket.m_nStatus.load() != 0 || m_Bucket.m_bClosed)
                    return true;
                frame = m_Bucket.TakeLatest(m_LastSeen);
                return frame != nullptr;
            });
        }
        --m_nWaiting;
        if (frame)
            m_Held.push_back(frame);
    }
    if (frame) {
        out = frame;
        return 0;
    }
    if (const int status = m_Bucket.Status())
        return status;
    DebugLogA("%p: request frame timeout\r\n", static_cast<void*>(this));
    return CAMERA_STATUS_TIMEOUT;
}

bool FrameBucketReader::ReleaseFrame(const CFrameBuffer* frame)
{
    bool freed = false;
    {
        std::lock_guard lock(m_Bucket.m_Mutex);
        auto it = std::find_if(m_Held.begin(), m_Held.end(),
                               [&](const std::shared_ptr<CFrameBuffer>& held) { return held.get() == frame; });
        if (!frame && !m_Held.empty())
            it = m_Held.end() - 1;
        if (it == m_Held.end())
            return false;
        freed = m_Bucket.ReleaseHeld(*it);
        m_Held.erase(it);
    }
    if (freed)
        m_Bucket.NotifySpace();
    return true;
}

bool FrameBucketReader::Holds(const CFrameBuffer* frame)
{
    std::lock_guard lock(m_Bucket.m_Mutex);
    return frame && std::any_of(m_Held.begin(), m_Held.end(),
                                [&](const std::shared_ptr<CFrameBuffer>& held) { return held.get() == frame; });
}

int FrameBucketReader::HeldCount()
{
    std::lock_guard lock(m_Bucket.m_Mutex);
    return static_cast<int>(m_Held.size());
}

void FrameBucketReader::ReleaseAll()
{
    for (const auto& held : m_Held)
        m_Bucket.ReleaseHeld(held);
    m_Held.clear();
}
