/*
 * Holds the register tables and lookups that turn a frame speed, gain or device type into chip
 * settings. The constant lists are written as they stand, while the two builders merge in the
 * window, the clock values and the 0x30B0 copy. Row order is part of the data and must be kept.
 * Speed and device type meet in BuildFrameSpeedList: one gives the divider, the other the PLL
 * values.
 */
#include "sensors/AR0134_regs.h"

#include "sensors/SensorConversions.h"

#include <iterator>

namespace ar0134 {

namespace {

constexpr uint16_t kRegSeqCtrlPort = 0x3088;
constexpr uint16_t kRegSeqDataPort = 0x3086;
constexpr uint16_t kRegRowSpeed = 0x3028;
constexpr uint16_t kRegEmbeddedData = 0x3064;
constexpr uint16_t kRegGreen1Gain = 0x3058;
constexpr uint16_t kRegGreen2Gain = 0x305A;
constexpr uint16_t kRegXOddInc = 0x30A2;
constexpr uint16_t kRegYOddInc = 0x30A6;
constexpr uint16_t kRegClockSpeed = 0x31D0;
constexpr uint16_t kPauseMs = 10;

} // namespace

// The middle row is a wait, not a chip register: 10 ms between the soft reset and the release into
// the idle state.
const std::array<SensorRegRow, 3> kResetList = {{
    {kRegResetControl, kResetSoft},
    {kSensorPauseRegister, kPauseMs},
    {kRegResetControl, kResetIdle134},
}};

// One control row and 133 data words. The data rows share one address, so their order is the
// program: sorting them or dropping repeats would change it. Keep the array size in step with the
// rows, since missing ones would be zero-filled without a compile error.
const std::array<SensorRegRow, 134> kSequencerList = {{
    {kRegSeqCtrlPort, 0x8000},
    {kRegSeqDataPort, 0x3227}, {kRegSeqDataPort, 0x0101}, {kRegSeqDataPort, 0x0F25},
    {kRegSeqDataPort, 0x0808}, {kRegSeqDataPort, 0x0227}, {kRegSeqDataPort, 0x0101},
    {kRegSeqDataPort, 0x0837}, {kRegSeqDataPort, 0x2700}, {kRegSeqDataPort, 0x0138},
    {kRegSeqDataPort, 0x2701}, {kRegSeqDataPort, 0x013A}, {kRegSeqDataPort, 0x2700},
    {kRegSeqDataPort, 0x0125}, {kRegSeqDataPort, 0x0020}, {kRegSeqDataPort, 0x3C25},
    {kRegSeqDataPort, 0x0040}, {kRegSeqDataPort, 0x3427}, {kRegSeqDataPort, 0x003F},
    {kRegSeqDataPort, 0x2500}, {kRegSeqDataPort, 0x2037}, {kRegSeqDataPort, 0x2540},
    {kRegSeqDataPort, 0x4036}, {kRegSeqDataPort, 0x2500}, {kRegSeqDataPort, 0x4031},
    {kRegSeqDataPort, 0x2540}, {kRegSeqDataPort, 0x403D}, {kRegSeqDataPort, 0x6425},
    {kRegSeqDataPort, 0x2020}, {kRegSeqDataPort, 0x3D64}, {kRegSeqDataPort, 0x2510},
    {kRegSeqDataPort, 0x1037}, {kRegSeqDataPort, 0x2520}, {kRegSeqDataPort, 0x2010},
    {kRegSeqDataPort, 0x2510}, {kRegSeqDataPort, 0x100F}, {kRegSeqDataPort, 0x2708},
    {kRegSeqDataPort, 0x0802}, {kRegSeqDataPort, 0x2540}, {kRegSeqDataPort, 0x402D},
    {kRegSeqDataPort, 0x2608}, {kRegSeqDataPort, 0x280D}, {kRegSeqDataPort, 0x1709},
    {kRegSeqDataPort, 0x2600}, {kRegSeqDataPort, 0x2805}, {kRegSeqDataPort, 0x26A7},
    {kRegSeqDataPort, 0x2807}, {kRegSeqDataPort, 0x2580}, {kRegSeqDataPort, 0x8029},
    {kRegSeqDataPort, 0x1705}, {kRegSeqDataPort, 0x2500}, {kRegSeqDataPort, 0x4027},
    {kRegSeqDataPort, 0x2222}, {kRegSeqDataPort, 0x1616}, {kRegSeqDataPort, 0x2726},
    {kRegSeqDataPort, 0x2617}, {kRegSeqDataPort, 0x3626}, {kRegSeqDataPort, 0xA617},
    {kRegSeqDataPort, 0x0326}, {kRegSeqDataPort, 0xA417}, {kRegSeqDataPort, 0x1F28},
    {kRegSeqDataPort, 0x0526}, {kRegSeqDataPort, 0x2028}, {kRegSeqDataPort, 0x0425},
    {kRegSeqDataPort, 0x2020}, {kRegSeqDataPort, 0x2700}, {kRegSeqDataPort, 0x2625},
    {kRegSeqDataPort, 0x0000}, {kRegSeqDataPort, 0x171E}, {kRegSeqDataPort, 0x2500},
    {kRegSeqDataPort, 0x0425}, {kRegSeqDataPort, 0x0020}, {kRegSeqDataPort, 0x2117},
    {kRegSeqDataPort, 0x121B}, {kRegSeqDataPort, 0x1703}, {kRegSeqDataPort, 0x2726},
    {kRegSeqDataPort, 0x2617}, {kRegSeqDataPort, 0x2828}, {kRegSeqDataPort, 0x0517},
    {kRegSeqDataPort, 0x1A26}, {kRegSeqDataPort, 0x6017}, {kRegSeqDataPort, 0xAE25},
    {kRegSeqDataPort, 0x0080}, {kRegSeqDataPort, 0x2700}, {kRegSeqDataPort, 0x2626},
    {kRegSeqDataPort, 0x1828}, {kRegSeqDataPort, 0x002E}, {kRegSeqDataPort, 0x2A28},
    {kRegSeqDataPort, 0x081E}, {kRegSeqDataPort, 0x4127}, {kRegSeqDataPort, 0x1010},
    {kRegSeqDataPort, 0x0214}, {kRegSeqDataPort, 0x6060}, {kRegSeqDataPort, 0x0A14},
    {kRegSeqDataPort, 0x6060}, {kRegSeqDataPort, 0x0B14}, {kRegSeqDataPort, 0x6060},
    {kRegSeqDataPort, 0x0C14}, {kRegSeqDataPort, 0x6060}, {kRegSeqDataPort, 0x0D14},
    {kRegSeqDataPort, 0x6060}, {kRegSeqDataPort, 0x0217}, {kRegSeqDataPort, 0x3C14},
    {kRegSeqDataPort, 0x0060}, {kRegSeqDataPort, 0x0A14}, {kRegSeqDataPort, 0x0060},
    {kRegSeqDataPort, 0x0B14}, {kRegSeqDataPort, 0x0060}, {kRegSeqDataPort, 0x0C14},
    {kRegSeqDataPort, 0x0060}, {kRegSeqDataPort, 0x0D14}, {kRegSeqDataPort, 0x0060},
    {kRegSeqDataPort, 0x0811}, {kRegSeqDataPort, 0x2500}, {kRegSeqDataPort, 0x1027},
    {kRegSeqDataPort, 0x0010}, {kRegSeqDataPort, 0x2F6F}, {kRegSeqDataPort, 0x0F3E},
    {kRegSeqDataPort, 0x2500}, {kRegSeqDataPort, 0x0827}, {kRegSeqDataPort, 0x0008},
    {kRegSeqDataPort, 0x3066}, {kRegSeqDataPort, 0x3225}, {kRegSeqDataPort, 0x0008},
    {kRegSeqDataPort, 0x2700}, {kRegSeqDataPort, 0x0830}, {kRegSeqDataPort, 0x6631},
    {kRegSeqDataPort, 0x3D64}, {kRegSeqDataPort, 0x2508}, {kRegSeqDataPort, 0x083D},
    {kRegSeqDataPort, 0xFF3D}, {kRegSeqDataPort, 0x2A27}, {kRegSeqDataPort, 0x083F},
    {kRegSeqDataPort, 0x2C00},
}};

const std::array<SensorRegRow, 4> kCaptureList = {{
    {kRegDigitalBinning, 0x0020},
    {kRegEmbeddedData, 0x1802},
    {kRegRowSpeed, 0x0000},
    {kRegAutoBlackLevel, 0x0100},
}};

// Gain x1 needs both halves: this digital gain of 0x0020 and cleared column bits, which InitSensor
// sends earlier with the frame-speed list.
const std::array<SensorRegRow, 2> kExposureList = {{
    {kRegCoarseIntegration, kInitialExposureLines},
    {kRegDigitalGain, 0x0020},
}};

// Two gain rows, six window rows and three read-out rows make eleven. SetWindowStart rewrites just
// the six, built by the same BuildWindowRows, so a moved window and a fresh set-up agree.
std::array<SensorRegRow, 11> BuildWindowList(const WindowRegs& w)
{
    const auto window = BuildWindowRows(w);
    return {{
        {kRegGreen1Gain, 0x0020},
        {kRegGreen2Gain, 0x0020},
        window[0], window[1], window[2], window[3], window[4], window[5],
        {kRegXOddInc, 0x0001},
        {kRegYOddInc, 0x0001},
        {kRegReadMode, 0x0000},
    }};
}

// The chip is made idle before its clocks change and is left idle afterwards, so streaming needs a
// later write to the reset control. The column-gain row repeats the caller's copy, which keeps the
// trigger bit and gain through the change.
std::array<SensorRegRow, 8> BuildFrameSpeedList(uint16_t divider, uint16_t preDiv, uint16_t multiplier,
                                                uint16_t columnGainCopy)
{
    return {{
        {kRegResetControl, kResetIdle134},
        {kRegClockSpeed, 0x0001},
        {kRegVtSysClkDiv, divider},
        {kRegVtPixClkDiv, 0x0008},
        {kRegPrePllDiv, preDiv},
        {kRegPllMultiplier, multiplier},
        {kRegColumnGain, columnGainCopy},
        {kRegResetControl, kResetIdle134},
    }};
}

ClockOfType ClockFor(uint32_t deviceType)
{
    // The values stand in the order fast, USB, other. Types 100 and 200 get 74.25 MHz, types 1 to
    // 3 and 300 to 302 get 54 MHz, and anything else, 303 included, gets 48 MHz.
    return ByClockGroup<ClockOfType>(deviceType, {74250000, 8, 99}, {54000000, 4, 36}, {48000000, 4, 32});
}

uint16_t FrameSpeedDivider(uint32_t speed)
{
    // The speed is the index, so 0 divides by 4 and 2 divides by 1. From 3 on the result is 0,
    // which SetFrameSpeed refuses before it would divide by it.
    constexpr uint16_t kDividers[] = {4, 2, 1};
    return speed < std::size(kDividers) ? kDividers[speed] : 0;
}

// Thresholds must fall from row to row and end at 0, so that the first row reached is the highest
// step not above the gain and every gain finds one. Each 0x10 of column gain doubles, and digital
// 0x28 over 0x20 adds x1.25: the 5000 row is 4 x 1.25.
const std::array<GainStep, 8> kGainSteps = {{
    {10000, 10000, 0x30, 0x28},
    {8000, 8000, 0x30, 0x20},
    {5000, 5000, 0x20, 0x28},
    {4000, 4000, 0x20, 0x20},
    {2500, 2500, 0x10, 0x28},
    {2000, 2000, 0x10, 0x20},
    {1250, 1250, 0x00, 0x28},
    {0, 1000, 0x00, 0x20},
}};

const GainStep& LookupGainStep(uint32_t gain)
{
    return sensors::FirstRowReaching<GainStep>(kGainSteps, gain);
}

namespace {

// The map-B cameras drive GPIO 0x41 last, after the reset and standby lines rose.
constexpr const auto& kPowerMapB = kMapBPowerUp<kPinMapBReset, kPinMapBStandby, kPinMapBPower, kSettleMs>;

// Img_Enable's 0x8C and Img_Disable's 0x10C are this word with one more bit set.
constexpr uint16_t kCaptureSetUp = 0x0C;
constexpr uint32_t kPllSettleMs = 20;
constexpr uint32_t kType200PllSettleMs = 10;
constexpr uint32_t kBlanking = 10;
constexpr uint32_t kOtherTypesHBlank = 400; // the constructor's

constexpr DeviceTypeRow PllRow(DeviceTypeSet types, PllWords pll, uint32_t pauseMs)
{
    return PllCaptureRow(types, kBlanking, kBlanking, pll, pauseMs, CaptureWord::WithFlag, kCaptureSetUp);
}

} // namespace

// Type 303 has no power sequence.
const std::array<PowerSequence, 5> kPowerSequences =
    BoardPowerSequences(kPowerType100, kPowerUsb2, kPowerMapB, kPowerType0, kPowerType200);

// The catch-all row has to stay last, because it matches everything. It has a blanking of 400
// where the PLL rows have 10. Type 200 waits 10 ms after its PLL words, the other PLL types 20 ms.
const std::array<DeviceTypeRow, 5> kDeviceTypeRows = {{
    PllRow({100}, {0x18, 1, {2, 2, 0x0D, 0x0D, 0x0D, 8}}, kPllSettleMs),
    PllRow({1, 2, 3}, {0x1A, 1, {2, 2, 0x0D, 0x0D, 0x0D, 0x0B}}, kPllSettleMs),
    PllRow({300, 301, 302}, {0x0C, 1, {0x0B, 8, 0x0B, 0x17, 0x17, 0x17}}, kPllSettleMs),
    PllRow({200}, {0x18, 1, {3, 3, 0x12, 0x10, 0x24, 0x24}}, kType200PllSettleMs),
    LowPinRow(DeviceTypeSet::AnyOther(), kOtherTypesHBlank, kBlanking, kPinTrigger),
}};

} // namespace ar0134
