#pragma once
// What the Bayer colour benchmarks share besides the timing: the raw head,
// the two sets of settings and the hash that shows an output unchanged.

#include "PipelineBench.h"

#include "imaging/CameraISP.h"
#include "imaging/IspFixtures.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bench {

// White-balance gains of the all-on settings (G stays neutral).
constexpr uint32_t kAllOnGainR = 150;
constexpr uint32_t kAllOnGainB = 110;

inline CameraFrameHead RawHead(const Size& size)
{
    CameraFrameHead head{};
    head.width = size.w;
    head.height = size.h;
    head.mediaType = CAMERA_MEDIA_TYPE_BAYGR8;
    head.byteSize = size.w * size.h;
    return head;
}

// Neutral settings, or every stage on (sharpening, saturation, contrast,
// gamma, black level, both mirrors, a colour matrix).
inline CameraImageSettings Settings(uint32_t type, bool allOn)
{
    CameraImageSettings s = NeutralIspSettings(type);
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

// A pipeline object set up as the benchmarks run it.
inline void SetUp(CameraISP& isp, uint32_t type, bool allOn, bool sse)
{
    isp.ForceSseLevel(sse ? kSseLevelSse41 : 0);
    isp.Init(Settings(type, allOn), 0, 0, CAMERA_MEDIA_TYPE_BAYGR8);
    isp.SetContrastLevels(110, 120, 120, 100);
}

inline uint32_t GainR(bool allOn) { return allOn ? kAllOnGainR : kNeutralGain; }
inline uint32_t GainB(bool allOn) { return allOn ? kAllOnGainB : kNeutralGain; }

// FNV-1a over the bytes, 64 bits.
inline uint64_t Hash(const uint8_t* p, size_t n, uint64_t h = 14695981039346656037ull)
{
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

} // namespace bench
