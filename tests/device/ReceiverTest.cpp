/*
 * Checks how a frame receiver posts reads, turns completions into committed or lost frames, and
 * reacts to errors, cancellation and readers that hold on to buffers. A typical test starts the
 * receiver, may inject a fault into the simulated stream, steps frames and then compares three
 * views: the receiver's outstanding reads, the simulator's pending reads and the bucket's
 * counters. A fault must be injected before the step or stop that is meant to meet it. The last
 * test drops the lockstep and lets the source, the workers and a reader race.
 */
#include "ReceiverRig.h"

#include "simulator/SimFramePattern.h"

#include <cstring>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kNoWait = 0;

// Asks with a zero wait, so the frame must already be committed: settle before calling. The
// pointer stays empty if the request delivers no frame, which is why callers assert on it before
// they use it.
std::shared_ptr<CFrameBuffer> Newest(FrameBucketReader& reader, int* status = nullptr)
{
    std::shared_ptr<CFrameBuffer> frame;
    const int result = reader.RequestFrame(frame, kNoWait);
    if (status)
        *status = result;
    return frame;
}

} // namespace

TEST(Receiver, StartKeepsSixReadsOutstanding)
{
    ReceiverRig rig;
    rig.receiver->Start();
    // The pool's newest frame is never written, so five of six buffers can be lent.
    EXPECT_GE(rig.stream->PendingReads(), 5u);
    EXPECT_EQ(rig.receiver->Outstanding(), rig.stream->PendingReads());
}

TEST(Receiver, CompletionLengthsDecideCommitOrLoss)
{
    struct Case {
        const char* name;
        std::optional<SimStreamFault> fault;
        uint32_t committed, lost;
    };
    const Case cases[] = {
        {"exact", std::nullopt, 1, 0},
        {"empty", SimStreamFault::EmptyRead, 1, 0}, // the empty read is silent; the frame goes to the next
        {"one short", SimStreamFault::ShortByOne, 0, 1},
        {"one long", SimStreamFault::LongByOne, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case lets the counters start at zero and keeps one fault from
        // reaching the next case.
        ReceiverRig rig;
        rig.receiver->Start();
        if (c.fault)
            rig.stream->InjectFault(*c.fault);
        ASSERT_TRUE(rig.StepAndSettle());
        EXPECT_EQ(rig.bucket.Committed(), c.committed);
        EXPECT_EQ(rig.bucket.Lost(), c.lost);
        // A frame of the wrong length costs only that frame; it must not put the receiver or the
        // bucket into an error state.
        EXPECT_EQ(rig.bucket.Status(), 0);
        EXPECT_FALSE(rig.receiver->Errored());
    }
}

TEST(Receiver, HeaderGivesFrameNumberTimeStampAndImageOffset)
{
    ReceiverRig rig;
    FrameBucketReader* reader = rig.bucket.AddReader();
    rig.receiver->Start();
    ASSERT_TRUE(rig.StepAndSettle(3)); // frames 0, 1 and 2
    const auto frame = Newest(*reader);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->frameNumber, 2u);
    EXPECT_EQ(frame->payloadOffset, 16u);
    EXPECT_GT(frame->timestamp, 0u);
    uint32_t stamped = 0;
    std::memcpy(&stamped, frame->Image(), sizeof(stamped));
    EXPECT_EQ(stamped, 2u);
    // Past the stamped number the image is the pattern, byte for byte.
    const uint8_t* image = frame->Image();
    bool intact = true;
    // The loop starts at 4 because the frame number overwrites the first four pixels. The image is
    // 64 wide, so byte 70 is compared with the pixel at x = 6, y = 1.
    for (uint32_t i = sizeof(stamped); i < rig.imageBytes && intact; ++i)
        intact = image[i] == CSimFramePattern::Pixel(SimPatternKind::Bayer8, i % 64, i / 64);
    EXPECT_TRUE(intact);
    rig.bucket.RemoveReader(reader);
}

TEST(Receiver, WithoutHeaderFrameNumberIsTheCountOfPostedReads)
{
    ReceiverRigOptions options;
    options.modelCode = 0x12345678; // device type 0: no header, no capture bit
    ReceiverRig rig(options);
    FrameBucketReader* reader = rig.bucket.AddReader();
    rig.receiver->Start();
    // Taken before the step, because the completion posts another read. With five reads posted by
    // Start, the first frame carries number 5, not 0.
    const uint32_t posted = static_cast<uint32_t>(rig.stream->PendingReads());
    ASSERT_TRUE(rig.StepAndSettle());
    const auto frame = Newest(*reader);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payloadOffset, 0u);
    // One completion re-posted one read before the commit counted it.
    EXPECT_EQ(frame->frameNumber, posted);
    rig.bucket.RemoveReader(reader);
}

TEST(Receiver, StopReturnsEveryReadIncludingWorkerPostedOnesWithoutError)
{
    ReceiverRig rig;
    rig.receiver->Start();
    ASSERT_TRUE(rig.StepAndSettle(20)); // most reads are now the workers'
    rig.receiver->Stop();
    EXPECT_TRUE(rig.receiver->WaitIdle(2000));
    EXPECT_EQ(rig.stream->PendingReads(), 0u);
    EXPECT_EQ(rig.receiver->Outstanding(), 0u);
    EXPECT_EQ(rig.bucket.Status(), 0);
    EXPECT_FALSE(rig.receiver->Errored());
    // The reads still pending at Stop come back as cancelled. The checks above show that such
    // completions are not taken for a device error.
    EXPECT_GE(rig.stream->Stats().cancelled, 5u);
}

TEST(Receiver, WaitIdleIsBoundedWhenCancelledReadsNeverReturn)
{
    ReceiverRig rig;
    rig.receiver->Start();
    // Injected before Stop, since Stop is what cancels the reads.
    rig.stream->InjectFault(SimStreamFault::CancelNeverCompletes);
    rig.receiver->Stop();
    EXPECT_FALSE(rig.receiver->WaitIdle(50));
}

TEST(Receiver, ErrorWhileStreamingSetsDeviceLostAtOnceAndStopsPosting)
{
    ReceiverRig rig;
    FrameBucketReader* reader = rig.bucket.AddReader();
    rig.receiver->Start();
    rig.stream->InjectFault(SimStreamFault::ErrorStatus);
    // Steps the source directly and waits for the error flag itself, since Settle would also
    // return on equal counts and so does not prove that the error was seen.
    rig.stream->Step(1);
    ASSERT_TRUE(WaitUntil([&] { return rig.receiver->Errored(); }));
    int status = 0;
    Newest(*reader, &status);
    EXPECT_EQ(status, CAMERA_STATUS_DEVICE_LOST);
    // The frame after the failed read still completes, but nothing is re-posted.
    ASSERT_TRUE(WaitUntil([&] { return rig.receiver->Outstanding() == rig.stream->PendingReads(); }));
    const auto pendingAfter = rig.stream->PendingReads();
    rig.stream->Step(1);
    ASSERT_TRUE(WaitUntil([&] { return rig.receiver->Outstanding() == rig.stream->PendingReads(); }));
    // With five reads at the start, the failed one leaves four and the following frame leaves
    // three.
    EXPECT_EQ(rig.stream->PendingReads(), pendingAfter - 1);

    // A new writer (the next open) clears the error for readers.
    rig.receiver->SetFrameWriter(&rig.bucket.AttachWriter());
    EXPECT_EQ(rig.bucket.Status(), 0);
    rig.bucket.RemoveReader(reader);
}

TEST(Receiver, ReadFailingWithNoneOutstandingIsADeviceLoss)
{
    ReceiverRig rig;
    // Each post made by Start has to fail here. A single success would leave a read outstanding,
    // and the failure would then only pause posting, as in the next test.
    rig.stream->InjectFault(SimStreamFault::ReadFailsAtOnce, -1);
    rig.receiver->Start();
    EXPECT_EQ(rig.receiver->Outstanding(), 0u);
    EXPECT_TRUE(rig.receiver->Errored());
    EXPECT_EQ(rig.bucket.Status(), CAMERA_STATUS_DEVICE_LOST);
}

TEST(Receiver, ReadFailingWithReadsOutstandingOnlyPausesPosting)
{
    ReceiverRig rig;
    rig.receiver->Start();
    ASSERT_TRUE(rig.StepAndSettle(2)); // steady: every buffer but the newest lent
    const auto full = rig.stream->PendingReads();
    // Only one post fails. From five pending reads, the first step completes one and fails to
    // replace it, leaving four; the second completes another and posts two, which gives five
    // again.
    rig.stream->InjectFault(SimStreamFault::ReadFailsAtOnce);
    ASSERT_TRUE(rig.StepAndSettle());
    EXPECT_EQ(rig.stream->PendingReads(), full - 1);
    EXPECT_EQ(rig.bucket.Status(), 0);
    ASSERT_TRUE(rig.StepAndSettle());
    EXPECT_EQ(rig.stream->PendingReads(), full); // the next completion refilled
}

TEST(Receiver, HeldFramesCutReadsAndAreNeverOverwritten)
{
    ReceiverRig rig;
    FrameBucketReader* first = rig.bucket.AddReader();
    FrameBucketReader* second = rig.bucket.AddReader();
    rig.receiver->Start();
    ASSERT_TRUE(rig.StepAndSettle(2));
    const auto heldA = Newest(*first);
    ASSERT_TRUE(heldA);
    // This step puts a newer frame in front, so the second reader gets a different buffer from the
    // first.
    ASSERT_TRUE(rig.StepAndSettle());
    const auto heldB = Newest(*second);
    ASSERT_TRUE(heldB);
    const uint32_t numberA = heldA->frameNumber, numberB = heldB->frameNumber;
    const std::vector<uint8_t> copyA(heldA->Image(), heldA->Image() + rig.imageBytes);

    // Thirty frames are far more than the six buffers, so the free ones are reused many times and
    // a held one would be hit if it were ever lent.
    ASSERT_TRUE(rig.StepAndSettle(30));
    // Two held, one newest: three buffers at most are lent to reads.
    EXPECT_LE(rig.stream->PendingReads(), 3u);
    EXPECT_EQ(heldA->frameNumber, numberA);
    EXPECT_EQ(heldB->frameNumber, numberB);
    EXPECT_EQ(std::memcmp(copyA.data(), heldA->Image(), rig.imageBytes), 0);

    // ReleaseFrame is what gives the buffers back: heldA and heldB still point to the frames while
    // the pending reads climb back to five.
    first->ReleaseFrame();
    second->ReleaseFrame();
    ASSERT_TRUE(rig.StepAndSettle(2)); // posting resumes with the next completions
    EXPECT_GE(rig.stream->PendingReads(), 5u);
    rig.bucket.RemoveReader(first);
    rig.bucket.RemoveReader(second);
}

TEST(Receiver, SoakAccountsForEveryFrameProduced)
{
    ReceiverRigOptions options;
    options.workers = 4;
    ReceiverRig rig(options);
    FrameBucketReader* reader = rig.bucket.AddReader();
    rig.receiver->Start();
    // The fixed seed repeats the same choice of faults in each run, although thread timing still
    // varies.
    std::mt19937 random(7);
    const SimStreamFault faults[] = {SimStreamFault::ShortByOne, SimStreamFault::LongByOne,
                                     SimStreamFault::EmptyRead};
    std::atomic<bool> reading{true};
    // The reader keeps taking and releasing frames during the run, so commits compete with a live
    // consumer. The short wait lets the loop notice when reading turns false.
    std::thread consumer([&] {
        std::shared_ptr<CFrameBuffer> frame;
        while (reading)
            if (reader->RequestFrame(frame, 5) == 0)
                reader->ReleaseFrame(frame.get());
    });
    constexpr int kFrames = 4000;
    for (int i = 0; i < kFrames; ++i) {
        if (random() % 10 == 0)
            rig.stream->InjectFault(faults[random() % 3]);
        // Mostly let the workers re-post first; now and then outrun them so
        // that frames are dropped too.
        if (random() % 8 != 0)
            for (int spin = 0; spin < 100000 && rig.stream->PendingReads() == 0; ++spin)
                SwitchToThread();
        rig.stream->Step(1);
    }
    // The counters are compared only after the reads are idle, because a completion still in a
    // worker would be missing from both Committed and Lost.
    rig.receiver->Stop();
    ASSERT_TRUE(rig.receiver->WaitIdle(5000));
    reading = false;
    consumer.join();
    const SimStreamStats stats = rig.stream->Stats();
    EXPECT_EQ(stats.produced, uint32_t(kFrames));
    EXPECT_GT(rig.bucket.Lost(), 0u);
    EXPECT_GT(stats.dropped, 0u);
    EXPECT_GT(rig.bucket.Committed(), uint32_t(kFrames / 2));
    // A produced frame ends in exactly one of the three counts, for example 3500 committed + 250
    // lost + 250 dropped = 4000. Empty reads add to none of them, since their frame goes to the
    // next read.
    EXPECT_EQ(rig.bucket.Committed() + rig.bucket.Lost() + stats.dropped, stats.produced);
    EXPECT_EQ(rig.bucket.Status(), 0);
    rig.bucket.RemoveReader(reader);
}
