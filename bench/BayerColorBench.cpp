// Throughput of the Bayer colour pipelines on 8-bit GRBG frames, plain and
// SSE4.1, at neutral settings and with every stage on, against a copy of the
// same output bytes in the same run. Prints megapixels per second and the
// ratio to the copy.
#include "PipelineBench.h"

#include "imaging/CameraISP.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

using bench::BestSeconds;
using bench::Size;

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

CameraImageSettings Settings(uint32_t type, bool allOn)
{
    CameraImageSettings s{};
    s.outputMediaType = type;
    s.saturation = kNeutralSaturation;
    s.contrast = kNeutralContrast;
    s.gamma = kNeutralGamma;
    s.lutContrast = kNeutralLutContrast;
    const int32_t identity[9] = {kMatrixOne, 0, 0, 0, kMatrixOne, 0, 0, 0, kMatrixOne};
    std::copy(std::begin(identity), std::end(identity), s.colorMatrix);
    if (allOn) {
        s.sharpness = 20;
        s.saturation = 100;
        s.contrast = 70;
        s.gamma = 150;
        s.blackLevel = 4;
        s.mirrorH = 1;
        s.mirrorV = 1;
        const int32_t matrix[9] = {300, -30, -14, -20, 280, -4, -10, -40, 306};
        std::copy(std::begin(matrix), std::end(matrix), s.colorMatrix);
    }
    return s;
}

} // namespace

// An argument limits the run to the frame size of that width.
int main(int argc, char** argv)
{
    const uint32_t onlyWidth = bench::OnlyWidth(argc, argv);
    bench::PrintHeader("Bayer colour pipeline, 8-bit GRBG input");
    std::mt19937 rng(1);
    for (const Size& size : bench::kSizes) {
        if (onlyWidth != 0 && size.w != onlyWidth)
            continue;
        const size_t sites = static_cast<size_t>(size.w) * size.h;
        const std::vector<uint8_t> pristine = bench::RawFrame(size, rng);
        std::vector<uint8_t> raw(sites);
        std::vector<uint8_t> out(sites * 4), copySrc(sites * 4, 1);
        CameraFrameHead head{};
        head.width = size.w;
        head.height = size.h;
        head.mediaType = CAMERA_MEDIA_TYPE_BAYGR8;
        head.byteSize = static_cast<uint32_t>(sites);
        for (const Format& format : kFormats) {
            const size_t bytes = sites * format.bytes;
            for (bool sse : {false, true})
                for (bool allOn : {false, true}) {
                    // The copy runs right before each measurement, so both see the same machine load.
                    const double copy = BestSeconds([] {}, [&] { std::memcpy(out.data(), copySrc.data(), bytes); });
                    const double copyMp = sites / copy / 1e6;
                    CameraISP isp;
                    isp.ForceSseLevel(sse ? kSseLevelSse41 : 0);
                    isp.Init(Settings(format.type, allOn), 0, 0, CAMERA_MEDIA_TYPE_BAYGR8);
                    isp.SetContrastLevels(110, 120, 120, 100);
                    const uint32_t gainR = allOn ? 150 : kNeutralGain, gainB = allOn ? 110 : kNeutralGain;
                    CameraFrameHead outHead{};
                    int status = 0;
                    // Hot-pixel removal writes into the raw frame: restore it outside the timed part.
                    const double t = BestSeconds([&] { std::memcpy(raw.data(), pristine.data(), sites); },
                                                 [&] {
                                                     status = isp.Process(head, raw.data(), outHead, out.data(),
                                                                          gainR, kNeutralGain, gainB);
                                                 });
                    if (status != CAMERA_STATUS_SUCCESS) {
                        std::printf("Process failed: %d\n", status);
                        return 1;
                    }
                    bench::PrintRow(size, format.name, sse, allOn, sites / t / 1e6, copyMp);
                }
        }
    }
    return 0;
}
