// R2: a soak of 100,000 small frames through the simulated stream pipe, the
// receiver and the frame pool, with random short, long, empty and failed
// reads and a reader that holds frames at random. Every frame produced is
// committed, lost or dropped, and no frame changes while it is held.
#include "ReceiverRig.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kFrames = 100000;
constexpr uint32_t kNoWait = 0;
constexpr int kPostSpins = 2000; // how long the camera waits for a read to be posted again

struct Held {
    std::shared_ptr<CFrameBuffer> frame;
    std::vector<uint8_t> copy;
};

bool Unchanged(const Held& held)
{
    return std::equal(held.copy.begin(), held.copy.end(), held.frame->data.get());
}

// Until every read the simulator completed came back to the receiver.
bool Settled(ReceiverRig& rig)
{
    for (int spin = 0; spin < 1000000; ++spin) {
        if (rig.receiver->Outstanding() == rig.stream->PendingReads() || rig.receiver->Errored())
            return true;
        SwitchToThread();
    }
    return false;
}

TEST(FramePathSoak, EveryFrameIsAccountedForAndNoHeldFrameChanges)
{
    ReceiverRig rig;
    FrameBucketReader* reader = rig.bucket.AddReader();
    rig.receiver->Start();
    std::mt19937 random(2026);
    const SimStreamFault lengthFaults[] = {SimStreamFault::ShortByOne, SimStreamFault::LongByOne,
                                           SimStreamFault::EmptyRead};
    std::vector<Held> held;
    int changed = 0, refused = 0, taken = 0, failedReads = 0;
    std::size_t mostHeld = 0;
    const auto release = [&](std::size_t i) {
        changed += Unchanged(held[i]) ? 0 : 1;
        ASSERT_TRUE(reader->ReleaseFrame(held[i].frame.get()));
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
    };
    for (int i = 0; i < kFrames; ++i) {
        const unsigned dice = random() % 100;
        if (dice < 6)
            rig.stream->InjectFault(lengthFaults[dice % 3]);
        // A read that fails at once is only tried while others are
        // outstanding: with none, the stream would rightly count as broken.
        const bool failRead = dice >= 6 && dice < 9 && rig.stream->PendingReads() >= 2;
        if (failRead)
            rig.stream->InjectFault(SimStreamFault::ReadFailsAtOnce);
        // Mostly the workers post again first; now and then the camera
        // outruns them and frames are dropped.
        if (dice % 8 != 0)
            for (int spin = 0; spin < kPostSpins && rig.stream->PendingReads() == 0; ++spin)
                SwitchToThread();
        rig.stream->Step(1);
        if (failRead) {
            ASSERT_TRUE(Settled(rig));
            rig.stream->InjectFault(SimStreamFault::ReadFailsAtOnce, 0); // not taken: gone
            ++failedReads;
        }
        const unsigned hold = random() % 100;
        if (hold < 40) {
            std::shared_ptr<CFrameBuffer> frame;
            const int r = reader->RequestFrame(frame, kNoWait);
            if (r == 0) {
                ++taken;
                held.push_back({frame, std::vector<uint8_t>(frame->data.get(), frame->data.get() + rig.frameLength)});
                mostHeld = std::max(mostHeld, held.size());
            } else if (r == CAMERA_STATUS_FAILED) {
                ++refused;
            }
        } else if (hold < 75 && !held.empty()) {
            release(random() % held.size());
        }
    }
    while (!held.empty())
        release(held.size() - 1);
    ASSERT_TRUE(Settled(rig));
    rig.receiver->Stop();
    ASSERT_TRUE(rig.receiver->WaitIdle(5000));
    const SimStreamStats stats = rig.stream->Stats();
    std::printf("R2: %u frames produced = %u committed + %u lost + %u dropped; %u empty reads, %d reads failed "
                "at once; %d frames taken, %zu held at most, %d requests refused at the limit, %d held frames "
                "changed\n",
                stats.produced, rig.bucket.Committed(), rig.bucket.Lost(), stats.dropped, stats.emptyReads,
                failedReads, taken, mostHeld, refused, changed);
    EXPECT_EQ(stats.produced, uint32_t(kFrames));
    EXPECT_EQ(rig.bucket.Committed() + rig.bucket.Lost() + stats.dropped, stats.produced);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(rig.bucket.Status(), 0) << "the stream broke";
    EXPECT_EQ(static_cast<int>(mostHeld), rig.bucket.HoldLimit());
    EXPECT_GT(rig.bucket.Lost(), 0u);
    EXPECT_GT(stats.dropped, 0u);
    EXPECT_GT(rig.bucket.Committed(), uint32_t(kFrames / 2));
    rig.bucket.RemoveReader(reader);
}

} // namespace
