#include "sensors/AR0130_regs.h"

#include "sensors/SensorConversions.h"

namespace ar0130 {

namespace {

constexpr uint16_t kRegSeqCtrlPort = 0x3088;
constexpr uint16_t kRegSeqDataPort = 0x3086;
constexpr uint16_t kRegDataPedestal = 0x301E;
constexpr uint16_t kRegRowSpeed = 0x3028;
constexpr uint16_t kRegEmbeddedData = 0x3064;
constexpr uint16_t kRegDigitalTest2 = 0x30BA;
constexpr uint16_t kRegGreen1Gain = 0x3058;
constexpr uint16_t kRegGreen2Gain = 0x305A;
constexpr uint16_t kRegClockSpeed = 0x31D0;

constexpr uint16_t kPauseMs = 10;

} // namespace

const std::array<SensorRegRow, 102> kListA = {{
    {kRegSeqCtrlPort, 0x8000},
    // Sequencer program, 79 words through the data port.
    {kRegSeqDataPort, 0x0225}, {kRegSeqDataPort, 0x5050}, {kRegSeqDataPort, 0x2D26},
    {kRegSeqDataPort, 0x0828}, {kRegSeqDataPort, 0x0D17}, {kRegSeqDataPort, 0x0926},
    {kRegSeqDataPort, 0x0028}, {kRegSeqDataPort, 0x0526}, {kRegSeqDataPort, 0xA728},
    {kRegSeqDataPort, 0x0725}, {kRegSeqDataPort, 0x8080}, {kRegSeqDataPort, 0x2917},
    {kRegSeqDataPort, 0x0525}, {kRegSeqDataPort, 0x0040}, {kRegSeqDataPort, 0x2702},
    {kRegSeqDataPort, 0x1616}, {kRegSeqDataPort, 0x2706}, {kRegSeqDataPort, 0x1736},
    {kRegSeqDataPort, 0x26A6}, {kRegSeqDataPort, 0x1703}, {kRegSeqDataPort, 0x26A4},
    {kRegSeqDataPort, 0x171F}, {kRegSeqDataPort, 0x2805}, {kRegSeqDataPort, 0x2620},
    {kRegSeqDataPort, 0x2804}, {kRegSeqDataPort, 0x2520}, {kRegSeqDataPort, 0x2027},
    {kRegSeqDataPort, 0x0017}, {kRegSeqDataPort, 0x1E25}, {kRegSeqDataPort, 0x0020},
    {kRegSeqDataPort, 0x2117}, {kRegSeqDataPort, 0x1028}, {kRegSeqDataPort, 0x051B},
    {kRegSeqDataPort, 0x1703}, {kRegSeqDataPort, 0x2706}, {kRegSeqDataPort, 0x1703},
    {kRegSeqDataPort, 0x1747}, {kRegSeqDataPort, 0x2660}, {kRegSeqDataPort, 0x17AE},
    {kRegSeqDataPort, 0x2500}, {kRegSeqDataPort, 0x9027}, {kRegSeqDataPort, 0x0026},
    {kRegSeqDataPort, 0x1828}, {kRegSeqDataPort, 0x002E}, {kRegSeqDataPort, 0x2A28},
    {kRegSeqDataPort, 0x081E}, {kRegSeqDataPort, 0x0831}, {kRegSeqDataPort, 0x1440},
    {kRegSeqDataPort, 0x4014}, {kRegSeqDataPort, 0x2020}, {kRegSeqDataPort, 0x1410},
    {kRegSeqDataPort, 0x1034}, {kRegSeqDataPort, 0x1400}, {kRegSeqDataPort, 0x1014},
    {kRegSeqDataPort, 0x0020}, {kRegSeqDataPort, 0x1400}, {kRegSeqDataPort, 0x4013},
    {kRegSeqDataPort, 0x1802}, {kRegSeqDataPort, 0x1470}, {kRegSeqDataPort, 0x7004},
    {kRegSeqDataPort, 0x1470}, {kRegSeqDataPort, 0x7003}, {kRegSeqDataPort, 0x1470},
    {kRegSeqDataPort, 0x7017}, {kRegSeqDataPort, 0x2002}, {kRegSeqDataPort, 0x1400},
    {kRegSeqDataPort, 0x2002}, {kRegSeqDataPort, 0x1400}, {kRegSeqDataPort, 0x5004},
    {kRegSeqDataPort, 0x1400}, {kRegSeqDataPort, 0x2004}, {kRegSeqDataPort, 0x1400},
    {kRegSeqDataPort, 0x5022}, {kRegSeqDataPort, 0x0314}, {kRegSeqDataPort, 0x0020},
    {kRegSeqDataPort, 0x0314}, {kRegSeqDataPort, 0x0050}, {kRegSeqDataPort, 0x2C2C},
    {kRegSeqDataPort, 0x2C2C},
    {0x309E, 0x0000},
    {0x30E4, 0x6372},
    {0x30E2, 0x7253},
    {0x30E0, 0x5470},
    {0x30E6, 0xC4CC},
    {0x30E8, 0x8050},
    {kSensorPauseRegister, kPauseMs},
    {0x3082, 0x0029},
    {kRegDataPedestal, 0x00C8},
    {0x3EDA, 0x0F03},
    {0x3EDE, 0xC005},
    {0x3ED8, 0x09EF},
    {0x3EE2, 0xA46B},
    {0x3EE0, 0x047D},
    {0x3EDC, 0x0070},
    {0x3044, 0x0404},
    {0x3EE6, 0x8303},
    {kRegAdcGain, 0xD208},
    {0x3ED6, 0x00BD},
    {kRegColumnGain, 0x1300},
    {0x30D4, 0xE007},
    {kRegResetControl, kResetIdle},
}};

const std::array<SensorRegRow, 3> kListC = {{
    {kRegDigitalBinning, 0x0000},
    {kRegEmbeddedData, 0x1802},
    {kRegRowSpeed, 0x0000},
}};

const std::array<SensorRegRow, 4> kListD = {{
    {kRegCoarseIntegration, kInitialExposureLines},
    {kRegDigitalGain, 0x0020},
    {kRegColumnGain, 0x0000},
    {kRegAdcGain, 0xD208},
}};

std::array<SensorRegRow, 6> BuildWindowRows(const WindowRegs& w)
{
    return {{
        {kRegLineLength, w.lineLength},
        {kRegFrameLength, w.frameLength},
        {kRegXAddrStart, w.columnStart},
        {kRegYAddrStart, w.rowStart},
        {kRegXAddrEnd, uint16_t(w.columnStart + w.width - 1)},
        {kRegYAddrEnd, uint16_t(w.rowStart + w.height - 1)},
    }};
}

std::array<SensorRegRow, 11> BuildListB(const WindowRegs& w)
{
    const auto window = BuildWindowRows(w);
    return {{
        {kRegGreen1Gain, 0x0020},
        {kRegGreen2Gain, 0x0020},
        {kRegDigitalTest2, 0x0000},
        {kRegCoarseIntegration, 0x02A0},
        {kRegDigitalBinning, 0x0000},
        window[0], window[1], window[2], window[3], window[4], window[5],
    }};
}

std::array<SensorRegRow, 8> BuildFrameSpeedList(uint16_t divider, uint16_t preDiv,
                                                uint16_t multiplier)
{
    return {{
        {kRegResetControl, kResetIdle},
        {kRegClockSpeed, 0x0001},
        {kRegVtSysClkDiv, divider},
        {kRegVtPixClkDiv, 0x0008},
        {kRegPrePllDiv, preDiv},
        {kRegPllMultiplier, multiplier},
        {kRegColumnGain, 0x1300},
        {kRegResetControl, kResetIdle},
    }};
}

const std::array<GainRow, 8> kGainTable = {{
    {10000, 10000, 0x0030, 0xD308},
    {8000, 8000, 0x0030, 0xD208},
    {5000, 5000, 0x0020, 0xD308},
    {4000, 4000, 0x0020, 0xD208},
    {2500, 2500, 0x0010, 0xD308},
    {2000, 2000, 0x0010, 0xD208},
    {1250, 1250, 0x0000, 0xD308},
    {0, 1000, 0x0000, 0xD208},
}};

const GainRow& LookupGain(uint32_t gain)
{
    return sensors::FirstRowReaching<GainRow>(kGainTable, gain);
}

} // namespace ar0130

namespace ar0130 {

namespace {

constexpr std::array<FrameSpeedClock, 3> kFrameSpeeds = {{
    {12000000, 4},
    {24000000, 2},
    {48000000, 1},
}};

constexpr ChipPll kPllSlowClockTypes = {8, 99};  // types 100 and 200
constexpr ChipPll kPllCaptureTypes = {4, 36};    // 1-3 and 300-302
constexpr ChipPll kPllOtherTypes = {4, 32};

} // namespace

const FrameSpeedClock* LookupFrameSpeed(uint32_t speed)
{
    return speed < kFrameSpeeds.size() ? &kFrameSpeeds[speed] : nullptr;
}

ChipPll ChipPllFor(uint32_t deviceType)
{
    return ByClockGroup(deviceType, kPllSlowClockTypes, kPllCaptureTypes, kPllOtherTypes);
}

} // namespace ar0130

namespace ar0130 {

namespace {

constexpr uint32_t kPllSettleMs = 20;

constexpr PowerStep kPowerMapB[] = {
    Drive(kPinMapBPower),  Low(kPinMapBPower),   Drive(kPinMapBReset), Low(kPinMapBReset),
    Drive(kPinMapBStandby), Low(kPinMapBStandby), PauseMs(kSettleMs),  High(kPinMapBReset),
    High(kPinMapBStandby), PauseMs(kSettleMs)};

constexpr uint16_t kCaptureSetUp = 0x0C;
constexpr uint16_t kCaptureOff = 0;

} // namespace

const PowerStep kPowerType0[7] = {Drive(kPinType0Reset), Drive(kPinType0Power), Low(kPinType0Reset),
                                  Low(kPinType0Power),   PauseMs(kType0PowerMs), High(kPinType0Reset),
                                  PauseMs(kSettleMs)};

const std::array<PowerSequence, 5> kPowerSequences = {{
    {{100}, kPowerType100},
    {{1, 2, 3}, kPowerUsb2},
    {{300, 301, 302, 303}, kPowerMapB},
    {{0}, kPowerType0},
    {{200}, kPowerType200},
}};

const std::array<DeviceTypeRow, 6> kDeviceTypeRows = {{
    PllCaptureRow({100}, 10, 10, {0x18, 1, {2, 2, 0x0D, 0x0D, 0x0D, 8}}, kPllSettleMs, CaptureWord::WithFlag,
                  kCaptureSetUp),
    PllCaptureRow({1, 2, 3}, 20, 10, {0x1A, 1, {2, 2, 0x0D, 0x0D, 0x0D, 0x0B}}, kPllSettleMs,
                  CaptureWord::WithFlag, kCaptureSetUp),
    CaptureRow({300, 301, 302}, 20, 10, CaptureWord::WithFlag, kCaptureSetUp, true),
    CaptureRow({303}, 200, 10, CaptureWord::Plain, kCaptureOff, false),
    // Type 200 sets up capture without the transfer flag.
    PllCaptureRow({200}, 10, 10, {0x18, 1, {3, 3, 0x12, 0x10, 0x24, 0x24}}, kPllSettleMs, CaptureWord::Plain,
                  kCaptureSetUp),
    LowPinRow(DeviceTypeSet::AnyOther(), 400, 10, kPinTrigger),
}};

} // namespace ar0130
