// The colour pipeline side by side with OpenCV's Bayer conversion, in one
// native process: 8-bit GRBG to BGR8 at three frame sizes, our SSE4.1
// pipeline at neutral settings and with every stage on, OpenCV's bilinear
// and edge-aware conversions on one thread and on its default threads, and a
// copy of the output bytes. The candidates run in turns, round after round,
// so each sees the same machine load; each keeps its best time.
#include "BenchFrames.h"
#include "ReferenceHashes.h"

#include "imaging/CameraISP.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 7;
constexpr double kRoundBudget = 0.05; // seconds per candidate and round
constexpr int kRunsPerRound = 2;
// Our GRBG (Gr R / B Gb) is the pattern OpenCV names by its second row.
constexpr int kCvBilinear = cv::COLOR_BayerGB2BGR;
constexpr int kCvEdgeAware = cv::COLOR_BayerGB2BGR_EA;
constexpr bench::Size kGoalSize{2592, 1944};

struct Candidate {
    std::string name;
    std::function<void()> prepare;
    std::function<void()> run;
    double best = 1e30;
};

struct Ours {
    bool allOn;
    bool banded;
    CameraISP isp;
};

} // namespace

// An argument limits the run to the frame size of that width.
int main(int argc, char** argv)
{
    const uint32_t onlyWidth = argc > 1 ? static_cast<uint32_t>(std::atoi(argv[1])) : 0;
    const int cvThreads = cv::getNumThreads();
    std::printf("8-bit GRBG to BGR8, %d-bit build; MP/s = megapixels per second; OpenCV %s, default threads %d\n",
                static_cast<int>(sizeof(void*) * 8), CV_VERSION, cvThreads);
    std::printf("ratios: against OpenCV bilinear on one thread (x cv1) and on its default threads (x cvN)\n");
    bool hashesSame = true;
    for (const bench::Size& size : bench::kSizes) {
        if (onlyWidth != 0 && size.w != onlyWidth)
            continue;
        const size_t sites = static_cast<size_t>(size.w) * size.h;
        const std::vector<uint8_t> pristine = bench::RawFrame(size);
        std::vector<uint8_t> raw(pristine);
        std::vector<uint8_t> out(sites * 3), copySrc(sites * 3, 1);
        const CameraFrameHead head = bench::RawHead(size);
        const cv::Mat cvIn(static_cast<int>(size.h), static_cast<int>(size.w), CV_8UC1, raw.data());
        cv::Mat cvOut(static_cast<int>(size.h), static_cast<int>(size.w), CV_8UC3, out.data());

        std::vector<std::unique_ptr<Ours>> ours;
        std::vector<Candidate> candidates;
        auto restore = [&] { std::memcpy(raw.data(), pristine.data(), sites); };
        auto none = [] {};
        candidates.push_back({"copy", none, [&] { std::memcpy(out.data(), copySrc.data(), sites * 3); }});
        for (bool banded : {false, true})
            for (bool allOn : {false, true}) {
            ours.push_back(std::make_unique<Ours>());
            Ours& o = *ours.back();
            o.allOn = allOn;
            o.banded = banded;
            bench::SetUp(o.isp, CAMERA_MEDIA_TYPE_BGR8, allOn, true);
            // One thread: the caller's only; banded: the shared pool's threads.
            o.isp.ForceBandThreads(banded ? -1 : 1);
            candidates.push_back({std::string("ours SSE ") + (allOn ? "all on" : "neutral") +
                                      (banded ? " bands" : " 1 thread"),
                                  restore, [&, allOn] {
                                      CameraFrameHead outHead{};
                                      o.isp.Process(head, raw.data(), outHead, out.data(), bench::GainR(allOn),
                                                    kNeutralGain, bench::GainB(allOn));
                                  }});
        }
        for (int code : {kCvBilinear, kCvEdgeAware})
            for (int threads : {1, cvThreads}) {
                const std::string name = std::string("OpenCV ") + (code == kCvBilinear ? "bilinear" : "edge-aware") +
                                         (threads == 1 ? " 1 thread" : " default threads");
                // The same restore as ours before each call, so both start from the same cache state.
                candidates.push_back({name, [&, threads] { cv::setNumThreads(threads); restore(); },
                                      [&, code] { cv::cvtColor(cvIn, cvOut, code); }});
            }

        // Our outputs (and the raw frames hot-pixel removal leaves) against today's.
        for (size_t i = 0; i < ours.size(); ++i) {
            Candidate& c = candidates[1 + i];
            c.prepare();
            c.run();
            const uint64_t h = bench::Hash(raw.data(), sites, bench::Hash(out.data(), out.size()));
            const uint64_t want = bench::ReferenceHash(size.w, CAMERA_MEDIA_TYPE_BGR8, true, ours[i]->allOn);
            const bool same = want == 0 || h == want;
            hashesSame = hashesSame && same;
            std::printf("%ux%u %-22s output hash %016llx %s\n", size.w, size.h, c.name.c_str(),
                        static_cast<unsigned long long>(h), want == 0 ? "(no reference)" : same ? "same as today's" : "DIFFERS");
        }

        for (int round = 0; round < kRounds; ++round)
            for (Candidate& c : candidates)
                c.best = std::min(c.best, bench::BestSeconds(c.prepare, c.run, kRoundBudget, kRunsPerRound));
        cv::setNumThreads(cvThreads);

        auto mpOf = [&](const std::string& name) {
            for (const Candidate& c : candidates)
                if (c.name == name)
                    return sites / c.best / 1e6;
            return 0.0;
        };
        const double cv1 = mpOf("OpenCV bilinear 1 thread");
        const double cvN = mpOf("OpenCV bilinear default threads");
        std::printf("%-10s %-32s %10s %8s %8s\n", "size", "candidate", "MP/s", "x cv1", "x cvN");
        for (const Candidate& c : candidates) {
            const double mp = sites / c.best / 1e6;
            char sizeText[24];
            std::snprintf(sizeText, sizeof sizeText, "%ux%u", size.w, size.h);
            std::printf("%-10s %-32s %10.1f %8.2f %8.2f\n", sizeText, c.name.c_str(), mp, mp / cv1, mp / cvN);
        }
        if (size.w == kGoalSize.w) {
            std::printf("goals at %ux%u: neutral one thread %.2f x cv1 (goal 0.8), all on one thread %.2f x cv1 "
                        "(goal 0.3), neutral in bands %.2f x cvN (goal 0.6)\n",
                        size.w, size.h, mpOf("ours SSE neutral 1 thread") / cv1, mpOf("ours SSE all on 1 thread") / cv1,
                        mpOf("ours SSE neutral bands") / cvN);
        }
        std::fflush(stdout);
    }
    std::printf("outputs %s\n", hashesSame ? "bit-identical to today's" : "DIFFER from today's");
    return hashesSame ? 0 : 1;
}
