#include "sensors/IMX290_regs.h"

#include "sensors/ImxSensor.h"
#include "sensors/SensorRegList.h"

namespace imx290 {

namespace {

constexpr uint16_t kRegOutputMode = 0x3046;
constexpr uint16_t kRegOutputCtrl = 0x305D;
constexpr uint16_t kRegWindowX = 0x3040;
constexpr uint16_t kRegWindowW = 0x3042;
constexpr uint16_t kRegWindowY = 0x303C;
constexpr uint16_t kRegWindowH = 0x303E;
constexpr uint32_t kThreeBits = 7;
constexpr uint32_t kByte = 0xFF;

std::vector<SensorRegRow> Rows(const CSensorRegList& list)
{
    return {list.Rows().begin(), list.Rows().end()};
}

} // namespace

const std::array<SensorRegRow, 7> kResetList = {{
    {kRegStandby, 0x01}, {kRegMasterStop, 0x01}, {kSensorPauseRegister, 50}, {0x3055, 0x00},
    {kRegAdBits, 0x01},  {kRegWindowMode, 0x00}, {kRegFrameRate, 0x00},
}};

const std::array<SensorRegRow, 2> kBlackLevelList = {{{0x300A, 0x00}, {0x300B, 0x00}}};
const std::array<SensorRegRow, 2> kClampList = {{{0x305E, 0x20}, {0x305F, 0x10}}};

const std::array<SensorRegRow, 43> kSetUpList = {{
    {0x3070, 0x02}, {0x3071, 0x11}, {0x309B, 0x10}, {0x309C, 0x22}, {0x30A2, 0x02}, {0x30A6, 0x20},
    {0x30A8, 0x20}, {0x30AA, 0x20}, {0x30AC, 0x20}, {0x30B0, 0x43}, {0x3119, 0x9E}, {0x311C, 0x1E},
    {0x311E, 0x08}, {0x3128, 0x05}, {0x3129, 0x00}, {0x313D, 0x83}, {0x3150, 0x03}, {0x315E, 0x1A},
    {0x3164, 0x1A}, {0x317C, 0x00}, {0x317E, 0x00}, {0x31EC, 0x0E}, {0x32B8, 0x50}, {0x32B9, 0x10},
    {0x32BA, 0x00}, {0x32BB, 0x04}, {0x32C8, 0x50}, {0x32C9, 0x10}, {0x32CA, 0x00}, {0x32CB, 0x04},
    {0x332C, 0xD3}, {0x332D, 0x10}, {0x332E, 0x0D}, {0x3358, 0x06}, {0x3359, 0xE1}, {0x335A, 0x11},
    {0x3360, 0x1E}, {0x3361, 0x61}, {0x3362, 0x10}, {0x33B0, 0x50}, {0x33B2, 0x1A}, {0x33B3, 0x04},
    {0x3480, 0x49},
}};

const std::array<SensorRegRow, 6> kHd720Rows = {{
    {kRegWindowMode, kWindowModeHd720}, {kRegFrameRate, 0x00}, {0x3018, 0xEE}, {0x3019, 0x02},
    {0x301C, 0x72}, {0x301D, 0x06},
}};
const std::array<SensorRegRow, 4> kHd720Tail = {{{0x305C, 0x20}, {0x3129, 0x1D}, {0x317C, 0x12}, {0x31EC, 0x37}}};
const std::array<SensorRegRow, 5> kSkip360Rows = {{
    {kRegFrameRate, 0x00}, {0x3018, 0x65}, {0x3019, 0x04}, {0x301C, 0x98}, {0x301D, 0x08},
}};
const std::array<SensorRegRow, 4> kFullTail = {{{0x305C, 0x18}, {0x3129, 0x00}, {0x317C, 0x00}, {0x31EC, 0x0E}}};

std::vector<SensorRegRow> BuildOutputRows(bool withAdBits, uint16_t depth, uint16_t offset3046)
{
    CSensorRegList list;
    if (withAdBits)
        list.Set(kRegAdBits, depth);
    list.Set(kRegOutputMode, uint16_t(offset3046 + depth)).Set(kRegOutputCtrl, 0x00);
    return Rows(list);
}

std::vector<SensorRegRow> BuildWindowRows(uint32_t x, uint32_t y, uint32_t w, uint32_t h)
{
    CSensorRegList list;
    list.Set(kRegWindowX, uint16_t(x & kByte))
        .Set(kRegWindowX + 1, uint16_t((x >> 8) & kThreeBits))
        .Set(kRegWindowW, uint16_t(w & kByte))
        .Set(kRegWindowW + 1, uint16_t((w >> 8) & kThreeBits))
        .Set(kRegWindowY, uint16_t(y & kByte))
        .Set(kRegWindowY + 1, uint16_t((y >> 8) & kThreeBits))
        .Set(kRegWindowH, uint16_t(h & kByte))
        .Set(kRegWindowH + 1, uint16_t((h >> 8) & kThreeBits));
    return Rows(list);
}

std::vector<SensorRegRow> BuildLengthRows(uint32_t vmax, uint32_t hmax)
{
    CSensorRegList list;
    list.LowByteFirst(kRegVMax, vmax & 0xFFFFF, 3).LowByteFirst(kRegHMax, hmax & 0xFFFF, 2);
    return Rows(list);
}

std::vector<SensorRegRow> BuildLineLengthRows(uint32_t hmax)
{
    CSensorRegList list;
    list.LowByteFirst(kRegHMax, hmax & 0xFFFF, 2);
    return Rows(list);
}

std::vector<SensorRegRow> BuildFrameLengthRows(uint32_t vmax)
{
    CSensorRegList list;
    list.LowByteFirst(kRegVMax, vmax & 0x1FFFF, 3);
    return Rows(list);
}

std::vector<SensorRegRow> BuildShutterRows(uint32_t s)
{
    // Highest byte first.
    CSensorRegList list;
    list.Set(kRegShutter + 2, uint16_t((s >> 16) & 1))
        .Set(kRegShutter + 1, uint16_t((s >> 8) & kByte))
        .Set(kRegShutter, uint16_t(s & kByte));
    return Rows(list);
}

std::vector<SensorRegRow> BuildLongFrameRows(uint32_t lines)
{
    CSensorRegList list;
    list.LowByteFirst(kRegVMax, lines & 0xFFFFF, 3).LowByteFirst(kRegShutter, 0, 3);
    return Rows(list);
}

namespace {

constexpr PllWords kPllType4 = {26, 1, {2, 2, 13, 17, 13, 8}};
constexpr PllWords kPllType102Slow = {24, 1, {2, 2, 13, 17, 13, 8}};
constexpr PllWords kPllType102Fast = {24, 1, {1, 1, 10, 17, 13, 6}};
constexpr PllWords kPllType200 = {18, 1, {2, 2, 18, 16, 36, 36}};
constexpr uint32_t kPixelClock = 36705882;
constexpr uint32_t kPixelClock200 = 36000000;

constexpr PllWords kSlowPllType102 = {12, 1, {1, 1, 5, 78, 6, 3}};
constexpr PllWords kSlowPllType4 = {12, 1, {1, 1, 6, 72, 6, 12}};

} // namespace

const std::array<ClockRow, 4> kClockRows = {{
    {{4}, kPllType4, kPllType4, kPixelClock, 0x0C, 0x4C, 0},
    {{5}, kPllType4, kPllType4, kPixelClock, 0, 0x40, 0},
    {{102, 105}, kPllType102Slow, kPllType102Fast, kPixelClock, 0, 0x40, 0},
    {{200}, kPllType200, kPllType200, kPixelClock200, 0x0C, 0x4C, 10},
}};

const ClockRow* ClockFor(uint32_t deviceType)
{
    return RowForDeviceType<ClockRow>(kClockRows, deviceType);
}

const PllWords* SlowClockFor(uint32_t deviceType)
{
    if (deviceType == 102 || deviceType == 105)
        return &kSlowPllType102;
    if (deviceType == 4)
        return &kSlowPllType4;
    return nullptr;
}

const std::array<PowerSequence, 3> kPowerSequences = {{
    {{102, 105}, kImxResetPulse<28>},
    {{4, 5}, kImxResetPulse<23>},
    {{200}, kImxFpgaPowerCycle},
}};

} // namespace imx290
