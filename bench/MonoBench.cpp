// Throughput of the mono pipelines on Mono8 frames into Mono8 and BGR8,
// plain and SSE4.1, at neutral settings and with every stage on, against a
// copy of the same output bytes in the same run. Prints megapixels per
// second and the ratio to the copy.
#include "PipelineBench.h"

#include "imaging/CameraISP.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

using bench::Size;

struct Format {
    uint32_t type;
    int bytes;
    const char* name;
};
constexpr Format kFormats[] = {{CAMERA_MEDIA_TYPE_MONO8, 1, "Mono8"}, {CAMERA_MEDIA_TYPE_BGR8, 3, "BGR8"}};

CameraImageSettings Settings(uint32_t type, bool allOn)
{
    CameraImageSettings s{};
    s.outputMediaType = type;
    s.contrast = kNeutralContrast;
    s.gamma = kNeutralGamma;
    s.lutContrast = kNeutralLutContrast;
    if (allOn) {
        s.sharpness = 20;
        s.contrast = 70;
        s.gamma = 150;
        s.blackLevel = 4;
        s.mirrorH = 1;
        s.mirrorV = 1;
    }
    return s;
}

struct Measured {
    double mp, copyMp;
};

// One pipeline run against the copy of its output bytes; false when Process fails.
bool Measure(const Size& size, const Format& format, bool sse, bool allOn, const std::vector<uint8_t>& pristine,
             Measured& m)
{
    const size_t pixels = static_cast<size_t>(size.w) * size.h;
    const size_t bytes = pixels * format.bytes;
    std::vector<uint8_t> raw(pixels), out(bytes), copySrc(bytes, 1);
    // The copy runs right before each measurement, so both see the same machine load.
    const double copy = bench::BestSeconds([] {}, [&] { std::memcpy(out.data(), copySrc.data(), bytes); });
    CameraISP isp;
    isp.ForceSseLevel(sse ? kSseLevelSse41 : 0);
    isp.Init(Settings(format.type, allOn), 1, 0, CAMERA_MEDIA_TYPE_MONO8);
    isp.SetContrastLevels(110, 110, 110, 110);
    CameraFrameHead head{};
    head.width = size.w;
    head.height = size.h;
    head.mediaType = CAMERA_MEDIA_TYPE_MONO8;
    head.byteSize = static_cast<uint32_t>(pixels);
    CameraFrameHead outHead{};
    int status = 0;
    // Hot-pixel removal writes into the raw frame: restore it outside the timed part.
    const double t = bench::BestSeconds(
        [&] { std::memcpy(raw.data(), pristine.data(), pixels); },
        [&] { status = isp.Process(head, raw.data(), outHead, out.data(), kNeutralGain, kNeutralGain, kNeutralGain); });
    m = {pixels / t / 1e6, pixels / copy / 1e6};
    return status == CAMERA_STATUS_SUCCESS;
}

} // namespace

// An argument limits the run to the frame size of that width.
int main(int argc, char** argv)
{
    const uint32_t onlyWidth = bench::OnlyWidth(argc, argv);
    bench::PrintHeader("Mono pipelines, Mono8 input");
    std::mt19937 rng(1);
    for (const Size& size : bench::kSizes) {
        if (onlyWidth != 0 && size.w != onlyWidth)
            continue;
        const std::vector<uint8_t> pristine = bench::RawFrame(size, rng);
        for (const Format& format : kFormats)
            for (bool sse : {false, true})
                for (bool allOn : {false, true}) {
                    Measured m{};
                    if (!Measure(size, format, sse, allOn, pristine, m)) {
                        std::printf("Process failed\n");
                        return 1;
                    }
                    bench::PrintRow(size, format.name, sse, allOn, m.mp, m.copyMp);
                }
    }
    return 0;
}
