// Row bands: a frame split over the shared pool gives the bytes of the
// single-thread run, also where hot pixels chain across band edges; the pool
// runs every part once, also for several callers at a time.
#include "BayerColorModel.h"
#include "IspFixtures.h"

#include "imaging/CameraISP.h"
#include "imaging/IspThreadPool.h"
#include "imaging/RowBands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kW = 512, kH = 256; // 128 pairs, enough sites for eight bands
constexpr int kBandThreads = 7;        // bands of uneven size

// Noise with spikes, and columns in which every same-colour pixel is hot
// only once the one above it has been replaced, so that each row's result
// hangs on all the rows above it, across every band edge.
std::vector<uint16_t> ChainedFrame(bool bits12, bool monoSensor, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(40, 80), spike(0, 60);
    std::vector<uint16_t> raw(static_cast<size_t>(kW) * kH);
    for (auto& v : raw)
        v = static_cast<uint16_t>(spike(rng) == 0 ? 250 : noise(rng));
    const int d = monoSensor ? 1 : 2;
    for (uint32_t x : {37u, 130u, 131u, 300u, 301u, 480u})
        for (uint32_t y = d; y + d < kH; y += d)
            raw[y * kW + x] = static_cast<uint16_t>((y / d) % 2 ? 250 : 200);
    if (bits12)
        for (auto& v : raw)
            v = static_cast<uint16_t>(v << 4 | (v & 15));
    return raw;
}

struct Result {
    std::vector<uint8_t> out;
    std::vector<uint16_t> raw; // as hot-pixel removal left it
};

Result Process(const std::vector<uint16_t>& raw, bool bits12, bool sse, bool monoSensor, int sharpness, int threads,
            uint32_t outType)
{
    CameraISP isp;
    isp.ForceSseLevel(sse ? kSseLevelSse41 : 0);
    isp.ForceBandThreads(threads);
    CameraImageSettings s = NeutralIspSettings(outType);
    s.sharpness = static_cast<uint32_t>(sharpness);
    s.contrast = 60;
    s.mirrorV = 1;
    isp.Init(s, monoSensor ? 1 : 0, 0, bits12 ? CAMERA_MEDIA_TYPE_BAYGR12 : CAMERA_MEDIA_TYPE_BAYGR8);
    isp.SetContrastLevels(90, 100, 110, 70);
    std::vector<uint8_t> in;
    if (bits12) {
        in = Words(raw);
    } else {
        in.assign(raw.begin(), raw.end());
    }
    const CameraFrameHead head = FrameHead(kW, kH, bits12 ? CAMERA_MEDIA_TYPE_BAYGR12 : CAMERA_MEDIA_TYPE_BAYGR8);
    CameraFrameHead outHead{};
    Result run;
    run.out.assign(static_cast<size_t>(kW) * kH * (CAMERA_MEDIA_TYPE_BITS(outType) / 8), 0xCD);
    EXPECT_EQ(isp.Process(head, in.data(), outHead, run.out.data(), 140, 128, 110), CAMERA_STATUS_SUCCESS);
    run.raw = bits12 ? Samples(in) : std::vector<uint16_t>(in.begin(), in.end());
    return run;
}

TEST(RowBands, TheTestFrameIsReallySplit)
{
    EXPECT_GE(qmc::BandCountFor(kH / 2, 2 * kW, kBandThreads), kBandThreads);
    EXPECT_EQ(qmc::BandCountFor(kH / 2, 2 * kW, 1), 1);
    // Too small a frame stays on the caller's thread.
    EXPECT_EQ(qmc::BandCountFor(8, 2 * 64, kBandThreads), 1);
}

TEST(RowBands, BandedFrameEqualsTheSingleThreadRun)
{
    struct Case {
        bool bits12, sse, monoSensor;
        int sharpness;
        uint32_t outType;
    };
    const Case cases[] = {
        {false, true, false, 0, CAMERA_MEDIA_TYPE_BGR8},   {false, true, false, 25, CAMERA_MEDIA_TYPE_RGBA8},
        {true, true, false, 25, CAMERA_MEDIA_TYPE_BGR8},   {false, true, true, 25, CAMERA_MEDIA_TYPE_MONO8},
        {true, true, true, 0, CAMERA_MEDIA_TYPE_BGRA8},    {false, false, false, 25, CAMERA_MEDIA_TYPE_BGR8},
        {true, false, false, 0, CAMERA_MEDIA_TYPE_RGB8},   {false, false, true, 25, CAMERA_MEDIA_TYPE_MONO8},
    };
    uint32_t seed = 5;
    for (const Case& c : cases) {
        const std::vector<uint16_t> raw = ChainedFrame(c.bits12, c.monoSensor, seed++);
        const Result one = Process(raw, c.bits12, c.sse, c.monoSensor, c.sharpness, 1, c.outType);
        const Result banded = Process(raw, c.bits12, c.sse, c.monoSensor, c.sharpness, kBandThreads, c.outType);
        EXPECT_NE(one.raw, raw) << "the frame has hot pixels to remove";
        EXPECT_EQ(banded.raw, one.raw) << "raw after hot pixels, bits12 " << c.bits12 << " sse " << c.sse << " mono "
                                       << c.monoSensor;
        EXPECT_EQ(banded.out, one.out) << "bits12 " << c.bits12 << " sse " << c.sse << " mono " << c.monoSensor
                                       << " sharpness " << c.sharpness;
    }
}

TEST(RowBands, BandedFrameFollowsTheRulesOfTheWholeFrame)
{
    // The chains make the single-thread run and the model agree only when
    // every row sees the rows above it as finally cleaned.
    for (bool sse : {false, true}) {
        const std::vector<uint16_t> raw = ChainedFrame(false, false, 77);
        const Result banded = Process(raw, false, sse, false, 20, kBandThreads, CAMERA_MEDIA_TYPE_RGB8);
        BayerModelSettings s;
        s.sharpness = 20;
        s.contrast = 60;
        s.mirrorV = true;
        s.gainR = 140;
        s.gainB = 110;
        s.levelR = 90;
        s.levelGr = 100;
        s.levelGb = 110;
        s.levelB = 70;
        std::vector<int> modelRaw(raw.begin(), raw.end());
        const std::vector<uint8_t> want =
            BayerModel(s, kW, kH, false, sse, {nullptr, nullptr, nullptr}).Run(modelRaw);
        EXPECT_EQ(std::vector<int>(banded.raw.begin(), banded.raw.end()), modelRaw) << "sse " << sse;
        EXPECT_EQ(banded.out, want) << "sse " << sse;
    }
}

TEST(RowBands, ThreadCountFollowsTheVariableWithinTheProcessorCount)
{
    struct Case {
        unsigned processors;
        const char* variable;
        int threads;
    };
    const Case cases[] = {{8, nullptr, 8}, {8, "", 8},   {8, "1", 1},   {8, "3", 3},    {8, "64", 8},
                          {8, "0", 8},     {8, "-2", 8}, {8, "2x", 8},  {8, "abc", 8},  {0, nullptr, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(qmc::IspThreadPool::ThreadsFor(c.processors, c.variable), c.threads)
            << c.processors << " '" << (c.variable ? c.variable : "(unset)") << "'";
}

TEST(RowBands, PoolRunsEveryPartOnceForSeveralCallers)
{
    constexpr int kCallers = 4, kJobs = 50, kParts = 9;
    std::vector<std::atomic<int>> runs(kCallers * kJobs * kParts);
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c)
        callers.emplace_back([&, c] {
            for (int j = 0; j < kJobs; ++j)
                qmc::IspThreadPool::Shared()->Run(kParts, [&](int part) {
                    runs[(c * kJobs + j) * kParts + part].fetch_add(1);
                });
        });
    for (auto& t : callers)
        t.join();
    for (size_t i = 0; i < runs.size(); ++i)
        ASSERT_EQ(runs[i].load(), 1) << "part " << i;
}

} // namespace
