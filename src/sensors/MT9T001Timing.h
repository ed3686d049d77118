#pragma once
// The MT9T001's timing rules: the pixel clock of its clock divider, the
// line length over the output width, and the choice of blanking and
// divider that gives a requested frame period.
#include <cstdint>

namespace mt9t001 {

constexpr uint32_t kLineOverheadClocks = 369;
constexpr uint32_t kBaseClockHz = 48000000;
constexpr uint32_t kDividerBits = 0x7F;
constexpr uint32_t kMinFrameUs = 83333;
constexpr uint32_t kMaxFrameUs = 2000000000;
constexpr int64_t kMaxBlank = 2047;
constexpr int64_t kMinVBlank = 3;
constexpr int64_t kMinHBlank = 21;
constexpr uint32_t kMaxDivider = 63;

// 48 MHz / (2 x divider), the undivided 48 MHz for divider 0.
uint32_t PixelClockHz(uint32_t divider);
constexpr uint32_t LineLength(uint32_t hBlank, uint32_t width) { return hBlank + width + kLineOverheadClocks; }

// The window and timing a frame period starts from.
struct FrameTimeState {
    uint32_t width, height;   // output
    uint32_t hBlank, vBlank;
    uint32_t divider;
    uint32_t lineLength;      // pixel clocks
    uint32_t frameLength;     // lines
    double lineTimeNs;
};

// What reaches a frame period: blanking, divider and the timing they make.
struct FrameTimePlan {
    uint32_t hBlank, vBlank;
    uint32_t divider;
    uint32_t lineLength, frameLength;
    double pixelPeriodNs, lineTimeNs, frameTimeNs;
};

// The period is held to 83333 us .. 2000 s. The vertical blanking takes up
// what the frame needs; past its range the divider doubles (or halves)
// once, and where the blanking still cannot reach, the lines are stretched
// (or shortened) so that the frame's lines take the period asked for, as
// far as the horizontal blanking's range allows. False, and plan untouched,
// without a line time or for a NaN period.
bool PlanFrameTime(const FrameTimeState& state, double us, FrameTimePlan* plan);

} // namespace mt9t001
