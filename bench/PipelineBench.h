#pragma once
// Timing shared by the pipeline benchmarks: the best of several runs, each
// after an untimed preparation, within a time budget per measurement.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace bench {

constexpr double kBudgetSeconds = 0.4; // per measurement
constexpr int kMinRuns = 3;

using Clock = std::chrono::steady_clock;

// Seconds of one call of run: the best of at least minRuns calls and of as
// many as fit in budget seconds, with prepare (not timed) before each call.
template <typename Prepare, typename Run>
double BestSeconds(Prepare prepare, Run run, double budget, int minRuns)
{
    double best = 1e30, total = 0;
    for (int i = 0; i < minRuns || total < budget; ++i) {
        prepare();
        const auto t0 = Clock::now();
        run();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        best = std::min(best, s);
        total += s;
    }
    return best;
}

template <typename Prepare, typename Run>
double BestSeconds(Prepare prepare, Run run)
{
    return BestSeconds(prepare, run, kBudgetSeconds, kMinRuns);
}

struct Size {
    uint32_t w, h;
};
constexpr Size kSizes[] = {{1280, 960}, {2592, 1944}, {4608, 3456}};

// The frame width a run is limited to by its argument, 0 for every size.
inline uint32_t OnlyWidth(int argc, char** argv)
{
    return argc > 1 ? static_cast<uint32_t>(std::atoi(argv[1])) : 0;
}

inline void PrintHeader(const char* title)
{
    std::printf("%s; MP/s = megapixels per second; ratio = pipeline / copy\n", title);
    std::printf("%-10s %-6s %-6s %-8s %10s %12s %7s\n", "size", "format", "path", "settings", "MP/s", "copy MP/s",
                "ratio");
}

inline void PrintRow(const Size& size, const char* format, bool sse, bool allOn, double mp, double copyMp)
{
    char sizeText[24];
    std::snprintf(sizeText, sizeof sizeText, "%ux%u", size.w, size.h);
    std::printf("%-10s %-6s %-6s %-8s %10.1f %12.1f %7.2f\n", sizeText, format, sse ? "SSE" : "plain",
                allOn ? "all on" : "neutral", mp, copyMp, mp / copyMp);
    std::fflush(stdout);
}

// An 8-bit raw frame: a ramp across each row with noise, so every stage has
// work and few pixels are hot.
inline std::vector<uint8_t> RawFrame(const Size& size, std::mt19937& rng)
{
    std::vector<uint8_t> raw(static_cast<size_t>(size.w) * size.h);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<uint8_t>(60 + (i % size.w) * 120 / size.w + (rng() & 31));
    return raw;
}

// The same with a fresh generator: the frame the reference hashes were taken on.
inline std::vector<uint8_t> RawFrame(const Size& size)
{
    std::mt19937 rng(1);
    return RawFrame(size, rng);
}

} // namespace bench
