#pragma once
// The frame pool between a camera's receiver and its readers: a fixed ring of
// buffers. A reader always gets the newest frame it has not seen; a buffer a
// reader holds is never overwritten until it is released, and the producer
// writes only buffers nobody holds.

#include "control/FrameBuffer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>
#include "platform/Mutexes.h"

class FrameBucketReader;
class FrameBucketWriter;

class CFrameBucket : public std::enable_shared_from_this<CFrameBucket> {
public:
    static constexpr int kCameraBuffers = 6;
    // One buffer being written and the newest frame stay the producer's.
    static constexpr int kProducerBuffers = 2;

    explicit CFrameBucket(int buffers);
    ~CFrameBucket();
    CFrameBucket(const CFrameBucket&) = delete;
    CFrameBucket& operator=(const CFrameBucket&) = delete;

    FrameBucketReader* AddReader();
    void RemoveReader(FrameBucketReader* reader);

    // The producer's handle. Handing it to a receiver clears the status word.
    FrameBucketWriter& AttachWriter();
    FrameBucketWriter& Writer() { return *m_pWriter; }

    // Both cursors back to start; buffers, states and counters are kept.
    void Rewind();
    // Ends every wait with a time-out and refuses new ones: the camera closes.
    void Close();
    // Called, outside the pool's mutex, whenever a released buffer becomes
    // free, so that a producer that found none can go on; empty: none. A
    // change waits for a call that is running.
    void SetSpaceListener(std::function<void()> listener);
    // Frames a reader may hold at once.
    int HoldLimit() const { return BufferCount() > kProducerBuffers ? BufferCount() - kProducerBuffers : 0; }

    int Status() const { return m_nStatus.load(); }
    uint32_t Committed() const { return m_nCommitted.load(); }
    uint32_t Lost() const { return m_nLost.load(); }
    int BufferCount() const { return static_cast<int>(m_Buffers.size()); }

private:
    friend class FrameBucketWriter;
    friend class FrameBucketReader;

    static constexpr int kStart = -1; // ring position of "no buffer"

    std::shared_ptr<CFrameBuffer> Acquire();
    void Commit(const std::shared_ptr<CFrameBuffer>& buffer);
    void Cancel(const std::shared_ptr<CFrameBuffer>& buffer);
    void SetStatus(int status);
    void CountLost() { m_nLost.fetch_add(1); }

    int PositionOf(const CFrameBuffer* buffer) const;
    std::shared_ptr<CFrameBuffer> TakeLatest(uint64_t& lastSeen); // m_Mutex held
    // One hold less; true when that made the buffer free. m_Mutex held.
    bool ReleaseHeld(const std::shared_ptr<CFrameBuffer>& held);
    void NotifySpace();

    std::atomic<int> m_nStatus{0};
    std::vector<std::shared_ptr<CFrameBuffer>> m_Buffers;
    std::list<std::unique_ptr<FrameBucketReader>> m_Readers;
    std::unique_ptr<FrameBucketWriter> m_pWriter;
    qmc::Mutex m_Mutex;
    std::condition_variable m_Cond;
    bool m_bClosed = false;
    qmc::Mutex m_ListenerMutex; // held while the listener runs
    std::function<void()> m_SpaceListener;
    int m_WriteCursor = kStart;
    int m_LatestCursor = kStart;
    uint64_t m_NextSequence = 1;
    std::atomic<uint32_t> m_nCommitted{0};
    std::atomic<uint32_t> m_nLost{0};
};

// The receiver's only way into the pool.
class FrameBucketWriter {
public:
    explicit FrameBucketWriter(CFrameBucket& bucket) : m_Bucket(bucket) {}

    std::shared_ptr<CFrameBuffer> AcquireWriteBuffer() { return m_Bucket.Acquire(); }
    void CommitWriteBuffer(const std::shared_ptr<CFrameBuffer>& buffer) { m_Bucket.Commit(buffer); }
    void CancelWriteBuffer(const std::shared_ptr<CFrameBuffer>& buffer) { m_Bucket.Cancel(buffer); }
    void CountLostFrame() { m_Bucket.CountLost(); }
    void SetStreamError(int status) { m_Bucket.SetStatus(status); }
    void SetSpaceListener(std::function<void()> listener) { m_Bucket.SetSpaceListener(std::move(listener)); }
    // Keeps the pool for reads that outlive their stream; empty when no
    // shared pointer owns it.
    std::shared_ptr<CFrameBucket> SharePool() const { return m_Bucket.weak_from_this().lock(); }

private:
    CFrameBucket& m_Bucket;
};

// One camera's view of the pool, shared by the camera's threads. Every frame
// handed out stays held until it is released; together they hold at most
// the pool's hold limit, so the producer always keeps buffers of its own.
class FrameBucketReader {
public:
    explicit FrameBucketReader(CFrameBucket& bucket) : m_Bucket(bucket) {}

    // 0 with the newest unseen frame; the pool's status word when it is not
    // 0; -1 at once while the frames held and the requests waiting reach the
    // hold limit; -12 when none comes in time. A time-out of 0 or of
    // 0x80000000 and above does not wait. Requests waiting together each get
    // a frame of their own.
    int RequestFrame(std::shared_ptr<CFrameBuffer>& out, uint32_t timeoutMs);

    // Gives back frame when this reader holds it, or with null the frame
    // last handed out: true. A frame the reader does not hold, or null when
    // it holds none, changes nothing: false.
    bool ReleaseFrame(const CFrameBuffer* frame = nullptr);
    bool Holds(const CFrameBuffer* frame);
    int HeldCount();

private:
    friend class CFrameBucket;
    void ReleaseAll(); // m_Bucket.m_Mutex held

    CFrameBucket& m_Bucket;
    uint64_t m_LastSeen = 0; // sequence of the newest frame handed out
    int m_nWaiting = 0;      // requests inside, each owed a place
    std::vector<std::shared_ptr<CFrameBuffer>> m_Held;
};
