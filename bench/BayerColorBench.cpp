// Throughput of the Bayer colour pipelines on 8-bit GRBG frames, plain and
// SSE4.1, at neutral settings and with every stage on, against a copy of the
// same output bytes in the same run. Prints megapixels per second, the ratio
// to the copy, and whether each output is the same as before any speed-up.
// "--hashes" prints only the output hashes, as the reference table's lines.
#include "BenchFrames.h"
#include "ReferenceHashes.h"

#include "imaging/CameraISP.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Format {
    uint32_t type;
    int bytes;
    const char* name;
};
constexpr Format kFormats[] = {{CAMERA_MEDIA_TYPE_RGB8, 3, "RGB8"},
                               {CAMERA_MEDIA_TYPE_BGR8, 3, "BGR8"},
                               {CAMERA_MEDIA_TYPE_RGBA8, 4, "RGBA8"},
                               {CAMERA_MEDIA_TYPE_BGRA8, 4, "BGRA8"},
                               {CAMERA_MEDIA_TYPE_MONO8, 1, "Mono8"}};

} // namespace

// An argument limits the run to the frame size of that width.
int main(int argc, char** argv)
{
    const bool hashesOnly = argc > 1 && std::strcmp(argv[1], "--hashes") == 0;
    const uint32_t onlyWidth = argc > 1 && !hashesOnly ? static_cast<uint32_t>(std::atoi(argv[1])) : 0;
    if (!hashesOnly) {
        std::printf("Bayer colour pipeline, 8-bit GRBG input; MP/s = megapixels per second; ratio = pipeline / copy\n");
        std::printf("%-10s %-6s %-6s %-8s %10s %12s %7s  %s\n", "size", "format", "path", "settings", "MP/s",
                    "copy MP/s", "ratio", "output");
    }
    bool allSame = true;
    for (const bench::Size& size : bench::kSizes) {
        if (onlyWidth != 0 && size.w != onlyWidth)
            continue;
        const size_t sites = static_cast<size_t>(size.w) * size.h;
        const std::vector<uint8_t> pristine = bench::RawFrame(size);
        std::vector<uint8_t> raw(sites);
        std::vector<uint8_t> out(sites * 4), copySrc(sites * 4, 1);
        const CameraFrameHead head = bench::RawHead(size);
        for (const Format& format : kFormats) {
            const size_t bytes = sites * format.bytes;
            for (bool sse : {false, true})
                for (bool allOn : {false, true}) {
                    CameraISP isp;
                    bench::SetUp(isp, format.type, allOn, sse);
                    CameraFrameHead outHead{};
                    int status = 0;
                    // Hot-pixel removal writes into the raw frame: restore it outside the timed part.
                    auto restore = [&] { std::memcpy(raw.data(), pristine.data(), sites); };
                    auto process = [&] {
                        status = isp.Process(head, raw.data(), outHead, out.data(), bench::GainR(allOn),
                                             kNeutralGain, bench::GainB(allOn));
                    };
                    restore();
                    process();
                    if (status != CAMERA_STATUS_SUCCESS) {
                        std::printf("Process failed: %d\n", status);
                        return 1;
                    }
                    const uint64_t hash = bench::Hash(raw.data(), sites, bench::Hash(out.data(), bytes));
                    const uint64_t want = bench::ReferenceHash(size.w, format.type, sse, allOn);
                    const bool same = want == 0 || hash == want;
                    allSame = allSame && same;
                    if (hashesOnly) {
                        std::printf("    {%u, 0x%08X, %s, %s, 0x%016llxull},\n", size.w, format.type,
                                    sse ? "true" : "false", allOn ? "true" : "false",
                                    static_cast<unsigned long long>(hash));
                        continue;
                    }
                    // The copy runs right before each measurement, so both see the same machine load.
                    const double copy = bench::BestSeconds([] {}, [&] { std::memcpy(out.data(), copySrc.data(), bytes); });
                    const double copyMp = sites / copy / 1e6;
                    const double mp = sites / bench::BestSeconds(restore, process) / 1e6;
                    char sizeText[24];
                    std::snprintf(sizeText, sizeof sizeText, "%ux%u", size.w, size.h);
                    std::printf("%-10s %-6s %-6s %-8s %10.1f %12.1f %7.2f  %s\n", sizeText, format.name,
                                sse ? "SSE" : "plain", allOn ? "all on" : "neutral", mp, copyMp, mp / copyMp,
                                want == 0 ? "no reference" : same ? "same" : "DIFFERS");
                    std::fflush(stdout);
                }
        }
    }
    if (!hashesOnly)
        std::printf("outputs %s\n", allSame ? "bit-identical to the reference" : "DIFFER from the reference");
    return allSame ? 0 : 1;
}
