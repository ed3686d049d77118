#pragma once
// Bayer frames of known colour and a white balance wired to a stand-in for
// the gain words of the parameter record, as the frame path drives it.

#include "imaging/CameraWhiteBalance.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

using WbGains = std::array<uint32_t, 3>; // R, G, B, 128 = 1.0

struct WbRgb {
    int r, g, b;
};

// A GRBG frame whose 2x2 cell at (cell column, cell row) has the colour that colourAt gives.
struct WbFrame {
    CameraFrameHead head{};
    std::vector<uint8_t> bytes;

    static WbFrame Bayer8(int width, int height, const std::function<WbRgb(int, int)>& colourAt)
    {
        return Make(width, height, CAMERA_MEDIA_TYPE_BAYGR8, 1, 0, colourAt);
    }
    // 12-bit samples: the 8-bit level in the top bits and fill in the low four.
    static WbFrame Bayer12(int width, int height, int fill, const std::function<WbRgb(int, int)>& colourAt)
    {
        return Make(width, height, CAMERA_MEDIA_TYPE_BAYGR12, 2, fill, colourAt);
    }
    static WbFrame Uniform8(int width, int height, WbRgb c)
    {
        return Bayer8(width, height, [c](int, int) { return c; });
    }

private:
    static WbFrame Make(int width, int height, uint32_t mediaType, int bytesPerSample, int fill,
                        const std::function<WbRgb(int, int)>& colourAt)
    {
        WbFrame f;
        f.head.width = static_cast<uint32_t>(width);
        f.head.height = static_cast<uint32_t>(height);
        f.head.mediaType = mediaType;
        f.head.byteSize = static_cast<uint32_t>(width * height * bytesPerSample);
        f.bytes.assign(f.head.byteSize, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const WbRgb c = colourAt(x / 2, y / 2);
                const bool evenRow = y % 2 == 0;
                const bool evenCol = x % 2 == 0;
                const int v = evenRow == evenCol ? c.g : (evenRow ? c.r : c.b);
                const int i = y * width + x;
                if (bytesPerSample == 1) {
                    f.bytes[i] = static_cast<uint8_t>(v);
                } else {
                    const int w = (v << 4) | fill;
                    f.bytes[2 * i] = static_cast<uint8_t>(w & 0xFF);
                    f.bytes[2 * i + 1] = static_cast<uint8_t>(w >> 8);
                }
            }
        return f;
    }
};

// Gain limits in percent: R min, R max, G min, G max, B min, B max.
using WbLimits = std::array<uint32_t, ICameraWhiteBalance::kGainLimitWords>;
inline constexpr WbLimits kWideWbLimits = {25, 300, 25, 300, 25, 300};

struct WbHarness {
    CameraWhiteBalance wb;
    WbGains record{kWbGainOne, kWbGainOne, kWbGainOne};
    uint32_t searchMode = kWbSearchModeWhiteDots;

    void Init(uint32_t mode, WbGains gains = {kWbGainOne, kWbGainOne, kWbGainOne},
              const WbLimits& limits = kWideWbLimits, uint32_t continuous = 1, uint32_t oneShot = 1,
              std::array<int32_t, 4> window = {0, 0, 0, 0})
    {
        CameraImageSettings s{};
        s.awbOn = mode;
        for (int c = 0; c < 3; ++c)
            s.wbGain[c] = gains[c];
        for (int i = 0; i < 4; ++i)
            s.wbWindow[i] = window[i];
        uint32_t l[ICameraWhiteBalance::kGainLimitWords];
        for (int i = 0; i < ICameraWhiteBalance::kGainLimitWords; ++i)
            l[i] = limits[i];
        record = gains;
        ASSERT_EQ(0, wb.CWB_Init(s, l, continuous, oneShot));
    }

    WbGains Frame(const WbFrame& f)
    {
        EXPECT_EQ(0, wb.CWB_Process(f.bytes.data(), &f.head, &record[0], &record[1], &record[2], searchMode));
        return record;
    }

    // The gains after each of count frames.
    std::vector<WbGains> Frames(const WbFrame& f, int count)
    {
        std::vector<WbGains> out;
        for (int i = 0; i < count; ++i)
            out.push_back(Frame(f));
        return out;
    }
};
