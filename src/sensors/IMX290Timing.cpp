#include "sensors/IMX290Timing.h"

#include <algorithm>
#include <cmath>

namespace imx290 {

namespace {

constexpr uint32_t kId14 = 14;
constexpr uint32_t kSkipMode2 = 2;
constexpr uint32_t kWindowMargin = 8;
constexpr uint32_t kWindowStep = 4;
constexpr uint32_t kMinWindowWidth = 368;
constexpr uint32_t kMinWindowHeight = 304;
constexpr uint32_t kCustomLineBlank = 560;
constexpr uint32_t kCustomMinLine = 2000;
constexpr uint32_t kCustomFrameBlank = 55;
constexpr uint32_t kCustomMinFrame = 563;
constexpr uint32_t kMinScaledLine = 1000; // 8-bit rows of types 102 and 105

constexpr double kDbPerDecade = 20.0;
constexpr double kCodeStepsPerDb = 10.0 / 3.0;
constexpr double kUnityGain = 1000.0;
constexpr double kNsPerUs = 1000.0;

uint32_t Even(uint32_t v) { return v & ~1u; }

} // namespace

WindowPlan PlanWindow(const WindowInput& in)
{
    WindowPlan p{};
    if (in.width == 1280 && in.height == 720 && in.sensorId == kId14) {
        p.mode = WindowMode::Hd720;
        p.captureX = uint16_t(in.x + 13);
        p.captureY = uint16_t(in.y + (in.groupA ? 14 : 13));
        p.lineLength = 6600;
        p.frameLength = 750;
        return p;
    }
    const bool skip360 = in.width == 640 && in.height == 360 && in.skipMode == kSkipMode2 && in.sensorId == kId14;
    if (skip360 || (in.width == 1920 && in.height == 1080)) {
        p.mode = skip360 ? WindowMode::Skip360 : WindowMode::FullHd;
        p.captureX = 13;
        p.captureY = in.groupA ? 28 : 13;
        p.lineLength = 4400;
        p.frameLength = 1125;
        return p;
    }
    p.mode = WindowMode::Custom;
    p.captureX = in.groupA ? 1 : 3;
    p.captureY = in.groupA ? 12 : 13;
    const uint16_t w = uint16_t((in.width + kWindowMargin) & ~(kWindowStep - 1));
    const uint16_t h = uint16_t((in.height + kWindowMargin) & ~(kWindowStep - 1));
    p.lineLength = std::max(2u * w + kCustomLineBlank, kCustomMinLine);
    p.frameLength = std::max(uint32_t(h) + kCustomFrameBlank, kCustomMinFrame);
    p.windowWidth = std::max<uint16_t>(w, kMinWindowWidth);
    p.windowHeight = std::max<uint16_t>(h, kMinWindowHeight);
    return p;
}

bool PlanFrameSpeed(uint32_t deviceType, bool twelveBit, uint32_t speed, uint32_t lineLength, uint32_t frameLength,
                    SpeedPlan* out)
{
    if (speed > 2)
        return false;
    SpeedPlan p{lineLength, frameLength, 2};
    switch (deviceType) {
    case 4:
    case 5: {
        constexpr uint32_t kFactor[] = {6, 3, 1};
        p.frameLength = Even(kFactor[speed] * frameLength);
        break;
    }
    case 200: {
        const uint32_t scaled[] = {3 * frameLength, uint32_t(1.5 * frameLength), frameLength};
        p.frameLength = Even(scaled[speed]);
        break;
    }
    case 102:
    case 105:
        if (twelveBit) {
            if (speed == 0)
                p.frameLength = Even(3 * frameLength);
            else if (speed == 2) {
                p.lineLength = lineLength / 2;
                p.selector = 1;
            }
        } else {
            constexpr uint32_t kDivider[] = {1, 2, 4};
            constexpr uint8_t kSelector[] = {2, 1, 0};
            p.lineLength = std::max(lineLength / kDivider[speed], kMinScaledLine);
            p.selector = kSelector[speed];
        }
        break;
    default:
        return false;
    }
    *out = p;
    return true;
}

uint32_t GainCode(uint32_t gain)
{
    const double db = kDbPerDecade * std::log10(std::max(double(gain), kUnityGain) / kUnityGain);
    return uint32_t(db * kCodeStepsPerDb);
}

uint32_t StretchedLineLength(double us, double clockPeriodNs)
{
    if (!(clockPeriodNs > 0))
        return kMaxLineLength;
    const double length = us * kNsPerUs / kMaxExposureLines / clockPeriodNs;
    if (!(length < kMaxLineLength))
        return kMaxLineLength;
    return length > 0 ? uint32_t(length) : 0;
}

} // namespace imx290
