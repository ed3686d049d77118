/*
 * Works out blanking, divider and line length for a requested frame period as pure arithmetic,
 * with no register access. PlanFrameTime clamps the request and hands it to a one-use Planner,
 * which copies the current timing into a plan and changes as little of it as it can. Vertical
 * blanking is tried first, then one divider step, and line length last.
 */
#include "sensors/MT9T001Timing.h"

#include "sensors/SensorConversions.h"

#include <algorithm>
#include <cmath>

namespace mt9t001 {

namespace {

constexpr double kHalfLine = 0.5;

double PixelPeriodNs(uint32_t divider)
{
    return sensors::kNsPerSecond / PixelClockHz(divider);
}

// Lines of lineTimeNs in the period, truncated toward zero.
int64_t LinesIn(double periodUs, double lineTimeNs, double rounding)
{
    return int64_t(periodUs * sensors::kNsPerUs / lineTimeNs + rounding);
}

class Planner {
public:
    Planner(const FrameTimeState& s, double periodUs) : m_State(s), m_PeriodUs(periodUs)
    {
        m_Plan.hBlank = s.hBlank;
        m_Plan.vBlank = s.vBlank;
        m_Plan.divider = s.divider;
        m_Plan.lineLength = s.lineLength;
        m_Plan.pixelPeriodNs = PixelPeriodNs(s.divider);
        m_Plan.lineTimeNs = s.lineTimeNs;
    }

    // With lines of 2438 clocks at divider 1 (about 101.58 us) and height 1536, 200000 us needs
    // 1969 lines, so vBlank becomes 433.
    FrameTimePlan Run()
    {
        const int64_t height = m_State.height;
        const int64_t needed = LinesIn(m_PeriodUs, m_State.lineTimeNs, kHalfLine);
        const int64_t v = needed - height;
        // A larger divider slows the pixel clock and lengthens each line, so fewer lines fill the
        // period; a smaller one does the reverse. Dividers from 32 up cannot double within 63 and
        // stretch the lines instead.
        if (needed > int64_t(m_State.frameLength)) {
            if (v <= kMaxBlank)
                m_Plan.vBlank = uint32_t(v);
            else if (const uint32_t faster = m_State.divider == 0 ? 1 : 2 * m_State.divider; faster <= kMaxDivider)
                Retime(faster);
            else
                StretchTo(needed, kMaxBlank); // the divider has no slower step left
        } else {
            if (v >= kMinVBlank)
                m_Plan.vBlank = uint32_t(v);
            else if (m_State.divider == 0)
                StretchTo(needed, kMinVBlank);
            else
                Retime(m_State.divider == 1 ? 0 : m_State.divider / 2);
        }
        m_Plan.frameLength = m_Plan.vBlank + m_State.height;
        m_Plan.frameTimeNs = m_Plan.frameLength * m_Plan.lineTimeNs;
        return m_Plan;
    }

private:
    // Vertical blanking vBlank, and lines stretched (to the nearest clock)
    // so that the frame's height + vBlank lines last as long as neededLines
    // lines did.
    void StretchTo(int64_t neededLines, int64_t vBlank)
    {
        const int64_t frameLines = int64_t(m_State.height) + vBlank;
        const int64_t fixed = int64_t(m_State.width) + kLineOverheadClocks;
        const int64_t lineLength = (neededLines * int64_t(m_Plan.lineLength) + frameLines / 2) / frameLines;
        m_Plan.vBlank = uint32_t(vBlank);
        m_Plan.hBlank = uint32_t(std::clamp(lineLength - fixed, kMinHBlank, kMaxBlank));
        m_Plan.lineLength = uint32_t(m_Plan.hBlank + fixed);
        m_Plan.lineTimeNs = m_Plan.lineLength * m_Plan.pixelPeriodNs;
    }

    void Retime(uint32_t divider)
    {
        // The line keeps its clock count but changes duration, so the lines needed must be counted
        // again before blanking is chosen.
        m_Plan.divider = divider;
        m_Plan.pixelPeriodNs = PixelPeriodNs(divider);
        m_Plan.lineTimeNs = m_Plan.lineLength * m_Plan.pixelPeriodNs;
        const int64_t needed = LinesIn(m_PeriodUs, m_Plan.lineTimeNs, 0);
        const int64_t v = needed - int64_t(m_State.height);
        if (v > kMaxBlank)
            StretchTo(needed, kMaxBlank);
        else if (v >= kMinVBlank)
            m_Plan.vBlank = uint32_t(v);
        else
            StretchTo(needed, kMinVBlank);
    }

    const FrameTimeState& m_State;
    double m_PeriodUs;
    FrameTimePlan m_Plan{};
};

} // namespace

uint32_t PixelClockHz(uint32_t divider)
{
    // Only seven bits count: 128 masks to 0 and gives the undivided clock.
    divider &= kDividerBits;
    return divider == 0 ? kBaseClockHz : kBaseClockHz / (2 * divider);
}

bool PlanFrameTime(const FrameTimeState& state, double us, FrameTimePlan* plan)
{
    // The negated comparison also rejects a NaN line time, which would pass a plain <= 0 test.
    if (!plan || std::isnan(us) || !(state.lineTimeNs > 0))
        return false;
    const double periodUs = us > kMaxFrameUs ? double(kMaxFrameUs) : std::max(us, double(kMinFrameUs));
    *plan = Planner(state, periodUs).Run();
    return true;
}

} // namespace mt9t001
