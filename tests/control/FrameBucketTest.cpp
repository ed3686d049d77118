/*
 * Checks how a pool of frame buffers passes frames from a producer to a reader. A producer
 * acquires a buffer, fills it and commits it; the reader requests the newest commit, holds it and
 * gives it back, and the buffer must stay unchanged while it is held. The tests follow the reader
 * count, the hold limit, time-outs, stream errors, rewinding and the listener for freed space.
 * Several run producer and reader on separate threads to reach the waiting paths, with time limits
 * so that a missed wake-up ends as a failure.
 */
#include "control/FrameBucket.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kNoWait = 0;
constexpr uint32_t kShortWait = 50;
constexpr uint32_t kFrameBytes = 64;

// A bucket with its reader, and a producer that writes a marker into each frame.
class FrameBucketTest : public ::testing::Test {
protected:
    // Declared first because reader and writer are initialised from it, and members are
    // initialised in declaration order.
    std::shared_ptr<CFrameBucket> bucket = std::make_shared<CFrameBucket>(CFrameBucket::kCameraBuffers);
    FrameBucketReader* reader = bucket->AddReader();
    FrameBucketWriter& writer = bucket->AttachWriter();

    // Fills and commits one frame; false when no buffer was free.
    bool Produce(uint32_t number)
    {
        auto buffer = writer.AcquireWriteBuffer();
        if (!buffer)
            return false;
        EXPECT_TRUE(buffer->Reserve(kFrameBytes));
        // The marker is the low byte of the number, so frame 300 is filled with 44; a changed byte
        // in a held frame shows that the buffer was written again.
        std::memset(buffer->data.get(), static_cast<int>(number & 0xFF), kFrameBytes);
        buffer->frameNumber = number;
        writer.CommitWriteBuffer(buffer);
        return true;
    }

    // Returns the frame number, or 0 for no frame, which is why the tests number frames from 1.
    // The frame is not released here, so the reader goes on holding it.
    uint32_t Request(int* status, uint32_t timeout = kNoWait)
    {
        std::shared_ptr<CFrameBuffer> frame;
        *status = reader->RequestFrame(frame, timeout);
        return frame ? frame->frameNumber : 0;
    }
};

TEST_F(FrameBucketTest, ReaderGetsOnlyTheNewestOfTwoCommits)
{
    ASSERT_TRUE(Produce(1));
    ASSERT_TRUE(Produce(2));
    int status = 0;
    EXPECT_EQ(Request(&status), 2u);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(bucket->Committed(), 2u);
}

TEST_F(FrameBucketTest, HeldFrameStaysIntactWhileProducerCycles)
{
    ASSERT_TRUE(Produce(7));
    std::shared_ptr<CFrameBuffer> held;
    ASSERT_EQ(reader->RequestFrame(held, kNoWait), 0);
    // Fifty commits go round the pool several times, so a held buffer handed out again would lose
    // its 7s.
    for (uint32_t n = 100; n < 150; ++n)
        ASSERT_TRUE(Produce(n)) << "producer starved at " << n;
    EXPECT_EQ(held->frameNumber, 7u);
    for (uint32_t i = 0; i < kFrameBytes; ++i)
        ASSERT_EQ(held->data[i], 7) << "byte " << i;
}

TEST_F(FrameBucketTest, OneHeldAndOneLatestLeaveFourForTheProducer)
{
    ASSERT_TRUE(Produce(1));
    std::shared_ptr<CFrameBuffer> held;
    ASSERT_EQ(reader->RequestFrame(held, kNoWait), 0);
    ASSERT_TRUE(Produce(2)); // latest
    std::vector<std::shared_ptr<CFrameBuffer>> writing;
    // Each buffer is kept in the list, so the loop ends when the pool has none left: 1 held + 1
    // latest + 4 being written = 6 buffers.
    while (auto b = writer.AcquireWriteBuffer())
        writing.push_back(b);
    EXPECT_EQ(writing.size(), 4u);
    for (auto& b : writing)
        writer.CancelWriteBuffer(b);
}

TEST_F(FrameBucketTest, TimeoutsThatDoNotWaitReturnAtOnce)
{
    // The two large values are negative when read as signed 32-bit numbers; they are expected to
    // act like 0 and not as a very long wait.
    for (uint32_t timeout : {0u, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(timeout);
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        Request(&status, timeout);
        EXPECT_EQ(status, CAMERA_STATUS_TIMEOUT);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
    ASSERT_TRUE(Produce(3));
    int status = 0;
    EXPECT_EQ(Request(&status, 0xFFFFFFFFu), 3u);
    EXPECT_EQ(status, 0);
}

TEST_F(FrameBucketTest, SecondRequestWithoutCommitTimesOutAndLogs)
{
    LogCapture log;
    ASSERT_TRUE(Produce(1));
    int status = 0;
    EXPECT_EQ(Request(&status), 1u);
    // Frame 1 has been delivered once already, so it does not count as new and the 50 ms run out.
    Request(&status, kShortWait);
    EXPECT_EQ(status, CAMERA_STATUS_TIMEOUT);
    EXPECT_TRUE(LogCapture::Contains("request frame timeout"));
}

TEST_F(FrameBucketTest, StreamErrorReturnsWithoutWaitingUntilWriterIsHandedOut)
{
    ASSERT_TRUE(Produce(1));
    // The error takes precedence over the unread frame 1. Handing out the writer again clears the
    // error but keeps that frame, so the next request still delivers it.
    writer.SetStreamError(CAMERA_STATUS_DEVICE_LOST);
    int status = 0;
    EXPECT_EQ(Request(&status, 0x7FFFFFFF), 0u);
    EXPECT_EQ(status, CAMERA_STATUS_DEVICE_LOST);
    bucket->AttachWriter();
    EXPECT_EQ(Request(&status), 1u);
    EXPECT_EQ(status, 0);
}

TEST_F(FrameBucketTest, StreamErrorEndsAWaitingRequest)
{
    std::thread breaker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        writer.SetStreamError(CAMERA_STATUS_DEVICE_LOST);
    });
    int status = 0;
    // The 10 s limit is far beyond the 50 ms pause; a request the error did not wake would end
    // with a time-out status instead.
    Request(&status, 10000);
    breaker.join();
    EXPECT_EQ(status, CAMERA_STATUS_DEVICE_LOST);
}

TEST_F(FrameBucketTest, CommitFromAnotherThreadDuringWaitIsDelivered)
{
    std::thread producer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Produce(42);
    });
    int status = 0;
    const uint32_t got = Request(&status, 10000);
    producer.join();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(got, 42u);
}

// A restarted stream's first frame can land in the slot the reader last saw.
TEST_F(FrameBucketTest, RewindThenOneCommitIsDelivered)
{
    ASSERT_TRUE(Produce(1));
    int status = 0;
    ASSERT_EQ(Request(&status), 1u);
    reader->ReleaseFrame();
    bucket->Rewind();
    Request(&status);
    EXPECT_EQ(status, CAMERA_STATUS_TIMEOUT) << "a rewind must not replay an old frame";
    ASSERT_TRUE(Produce(2));
    EXPECT_EQ(Request(&status), 2u);
    EXPECT_EQ(status, 0);
}

// Frames not given back stay intact; past the limit a request fails at once
// instead of taking a held frame back, and the producer keeps its two.
TEST_F(FrameBucketTest, HeldFramesStayIntactAndTheLimitKeepsTheProducerGoing)
{
    std::vector<std::shared_ptr<CFrameBuffer>> held;
    for (uint32_t n = 1; n <= static_cast<uint32_t>(bucket->HoldLimit()); ++n) {
        ASSERT_TRUE(Produce(n)) << "producer starved at " << n;
        std::shared_ptr<CFrameBuffer> frame;
        ASSERT_EQ(reader->RequestFrame(frame, kNoWait), 0);
        held.push_back(frame);
    }
    ASSERT_EQ(bucket->HoldLimit(), CFrameBucket::kCameraBuffers - CFrameBucket::kProducerBuffers);
    for (uint32_t n = 100; n < 120; ++n)
        ASSERT_TRUE(Produce(n)) << "the producer must never run out while the limit holds";
    std::shared_ptr<CFrameBuffer> more;
    const auto start = std::chrono::steady_clock::now();
    // A request that waited would take the full 10 s, so an answer within 5 s shows that the
    // refusal came at once.
    EXPECT_EQ(reader->RequestFrame(more, 10000), CAMERA_STATUS_FAILED);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "refused without waiting";
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(held[i]->frameNumber, i + 1);
        EXPECT_EQ(held[i]->data[kFrameBytes - 1], static_cast<uint8_t>(i + 1)) << "held frame overwritten";
    }
    // One hold fewer brings the reader below its limit; the next request gets 119, the last number
    // of the loop above.
    ASSERT_TRUE(reader->ReleaseFrame(held[1].get()));
    int status = 0;
    EXPECT_EQ(Request(&status), 119u);
    EXPECT_EQ(status, 0);
}

// Two threads waiting at once each get a frame of their own.
TEST_F(FrameBucketTest, WaitersTogetherEachGetTheirOwnFrame)
{
    std::atomic<int> got{0};
    std::vector<const CFrameBuffer*> frames(2);
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&, i] {
            std::shared_ptr<CFrameBuffer> frame;
            if (reader->RequestFrame(frame, 5000) == 0) {
                // Each thread writes only its own element, and the main thread reads them after
                // the joins, so the vector needs no lock.
                frames[i] = frame.get();
                ++got;
            }
        });
    // Commits go on until both waiters are served, as one commit satisfies only one of them. The
    // bound gives 999 x 5 ms, about the 5 s a waiter allows.
    for (uint32_t n = 1; got.load() < 2 && n < 1000; ++n) {
        Produce(n);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (auto& t : waiters)
        t.join();
    ASSERT_EQ(got.load(), 2);
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_EQ(reader->HeldCount(), 2);
    EXPECT_TRUE(reader->ReleaseFrame(frames[0]));
    EXPECT_TRUE(reader->ReleaseFrame(frames[1]));
    EXPECT_EQ(reader->HeldCount(), 0);
}

// A buffer that comes free tells the producer, which found none before.
TEST_F(FrameBucketTest, AFreedBufferCallsTheSpaceListener)
{
    int calls = 0;
    bucket->SetSpaceListener([&] { ++calls; });
    ASSERT_TRUE(Produce(1));
    std::shared_ptr<CFrameBuffer> frame;
    ASSERT_EQ(reader->RequestFrame(frame, kNoWait), 0);
    CFrameBuffer stranger;
    EXPECT_FALSE(reader->ReleaseFrame(&stranger));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(reader->ReleaseFrame(frame.get()));
    EXPECT_EQ(calls, 1);
    // The listener refers to the local calls, and the bucket outlives this function, so it is
    // taken off first.
    bucket->SetSpaceListener({});
}

TEST_F(FrameBucketTest, ReleaseGivesBackThePassedFrameOnly)
{
    ASSERT_TRUE(Produce(1));
    std::shared_ptr<CFrameBuffer> first;
    ASSERT_EQ(reader->RequestFrame(first, kNoWait), 0);
    CFrameBuffer stranger;
    reader->ReleaseFrame(&stranger);
    EXPECT_EQ(first->readerCount.load(), 1) << "a frame the reader does not hold changes nothing";
    reader->ReleaseFrame(first.get());
    EXPECT_EQ(first->readerCount.load(), 0);
    EXPECT_EQ(first->state, kFrameFree);
    // Nothing is held any more, so neither form of the call may lower the count.
    reader->ReleaseFrame();
    reader->ReleaseFrame(first.get());
    EXPECT_EQ(first->readerCount.load(), 0) << "the count never goes below 0";
}

TEST_F(FrameBucketTest, ConcurrentProducersAndAReaderAccountForEveryFrame)
{
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 500;
    std::atomic<int> dropped{0};
    std::vector<std::thread> producers;
    // Numbers run from 1 to 2000 without repeats: the producer with p = 2 starts at 2 * 500 + 0 +
    // 1 = 1001.
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i)
                if (!Produce(static_cast<uint32_t>(p * kPerProducer + i + 1)))
                    dropped.fetch_add(1);
        });
    std::atomic<bool> done{false};
    std::thread consumer([&] {
        while (!done) {
            std::shared_ptr<CFrameBuffer> frame;
            if (reader->RequestFrame(frame, 5) == 0) {
                const uint8_t marker = frame->data[0];
                for (uint32_t i = 1; i < kFrameBytes; ++i)
                    ASSERT_EQ(frame->data[i], marker) << "frame torn while held";
                reader->ReleaseFrame(frame.get());
            }
        }
    });
    for (auto& t : producers)
        t.join();
    done = true;
    consumer.join();
    // A frame is either committed or counted as dropped, so the two add up to 2000; frames the
    // reader skipped still count as committed.
    EXPECT_EQ(bucket->Committed() + static_cast<uint32_t>(dropped.load()),
              static_cast<uint32_t>(kProducers * kPerProducer));
}

TEST_F(FrameBucketTest, RemovingTheReaderReleasesItsFrame)
{
    ASSERT_TRUE(Produce(1));
    std::shared_ptr<CFrameBuffer> frame;
    ASSERT_EQ(reader->RequestFrame(frame, kNoWait), 0);
    // The local shared_ptr keeps the buffer readable after its reader has gone.
    bucket->RemoveReader(reader);
    EXPECT_EQ(frame->readerCount.load(), 0);
}

} // namespace
