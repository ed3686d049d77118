#include "control/FrameBucket.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr uint32_t kNoWait = 0;
constexpr uint32_t kShortWait = 50;
constexpr uint32_t kFrameBytes = 64;

// A bucket with its reader, and a producer that writes a marker into each frame.
class FrameBucketTest : public ::testing::Test {
protected:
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
        std::memset(buffer->data.get(), static_cast<int>(number & 0xFF), kFrameBytes);
        buffer->frameNumber = number;
        writer.CommitWriteBuffer(buffer);
        return true;
    }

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
    while (auto b = writer.AcquireWriteBuffer())
        writing.push_back(b);
    EXPECT_EQ(writing.size(), 4u);
    for (auto& b : writing)
        writer.CancelWriteBuffer(b);
}

TEST_F(FrameBucketTest, TimeoutsThatDoNotWaitReturnAtOnce)
{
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
    Request(&status, kShortWait);
    EXPECT_EQ(status, CAMERA_STATUS_TIMEOUT);
    EXPECT_TRUE(LogCapture::Contains("request frame timeout"));
}

TEST_F(FrameBucketTest, StreamErrorReturnsWithoutWaitingUntilWriterIsHandedOut)
{
    ASSERT_TRUE(Produce(1));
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

TEST_F(FrameBucketTest, RequestsWithoutReleaseNeverPinBuffers)
{
    for (uint32_t n = 1; n <= 20; ++n) {
        ASSERT_TRUE(Produce(n)) << "producer starved at " << n;
        int status = 0;
        ASSERT_EQ(Request(&status), n);
    }
    reader->ReleaseFrame();
    int free = 0;
    std::vector<std::shared_ptr<CFrameBuffer>> writing;
    while (auto b = writer.AcquireWriteBuffer()) {
        writing.push_back(b);
        ++free;
    }
    EXPECT_EQ(free, CFrameBucket::kCameraBuffers - 1); // all but the latest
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
            }
        }
    });
    for (auto& t : producers)
        t.join();
    done = true;
    consumer.join();
    EXPECT_EQ(bucket->Committed() + static_cast<uint32_t>(dropped.load()),
              static_cast<uint32_t>(kProducers * kPerProducer));
}

TEST_F(FrameBucketTest, RemovingTheReaderReleasesItsFrame)
{
    ASSERT_TRUE(Produce(1));
    std::shared_ptr<CFrameBuffer> frame;
    ASSERT_EQ(reader->RequestFrame(frame, kNoWait), 0);
    bucket->RemoveReader(reader);
    EXPECT_EQ(frame->readerCount.load(), 0);
}

} // namespace
