/*
 * Holds the fixed register rows and clock tables, and splits computed values into byte-wide rows
 * for the driver to write. The builders mask each high byte to the bits its register takes.
 */
#include "sensors/IMX206_regs.h"

#include "sensors/ImxSensor.h"
#include "sensors/SensorRegList.h"

namespace imx206 {

const std::array<SensorRegRow, 3> kListA = {{{0x0D, 0x00}, {0x0E, 0x00}, {0x08, 0x00}}};
const std::array<SensorRegRow, 1> kListB = {{{0x05A2, 0x10}}};
const std::array<SensorRegRow, 2> kListC = {{{0x0B, 0x11}, {0x0C, 0x0D}}};
// Clears the digital gain and the gain code; code 0 is a gain of 1000.
const std::array<SensorRegRow, 3> kListD = {{{0x11, 0x00}, {0x09, 0x00}, {0x0A, 0x00}}};
const std::array<SensorRegRow, 1> kListE = {{{0x45, 0x00}}};

// The nine registers BuildWindowRows also fills, here with 108 and 216 as the vertical values.
// Register 0xFC is 0 in both binned windows and 1 in a computed one.
const std::array<SensorRegRow, 9> kWindowBinnedCrop = {{
    {0x6F, 0x6C}, {0x70, 0x00}, {0x71, 0xD8}, {0x72, 0x00}, {0xF8, 0x00}, {0xF9, 0x00}, {0xFA, 0x00},
    {0xFB, 0x00}, {0xFC, 0x00},
}};
const std::array<SensorRegRow, 9> kWindowBinned = {{
    {0x6F, 0x00}, {0x70, 0x00}, {0x71, 0x00}, {0x72, 0x00}, {0xF8, 0x00}, {0xF9, 0x00}, {0xFA, 0x00},
    {0xFB, 0x00}, {0xFC, 0x00},
}};

namespace {

std::vector<SensorRegRow> Rows(const CSensorRegList& list)
{
    // Copied out because the list is a local of the calling builder.
    return {list.Rows().begin(), list.Rows().end()};
}

} // namespace

std::vector<SensorRegRow> BuildReadoutRows(const ReadoutMode& m)
{
    CSensorRegList list;
    list.Set(0x04, m.reg04).Set(0x05, m.reg05).Set(0x06, m.reg06).Set(0x07, m.reg07).Set(0x08, 0x00).Set(0x1A, 0x00);
    return Rows(list);
}

std::vector<SensorRegRow> BuildWindowRows(const WindowRegs& w)
{
    CSensorRegList list;
    list.Set(0x6F, uint16_t(w.y2 & 0xFF))
        .Set(0x70, uint16_t((w.y2 >> 8) & 0x0F))
        .Set(0x71, uint16_t(w.vend & 0xFF))
        .Set(0x72, uint16_t((w.vend >> 8) & 0x07))
        .Set(0xF8, uint16_t(w.x & 0xFF))
        .Set(0xF9, uint16_t((w.x >> 8) & 0x1F))
        .Set(0xFA, uint16_t(w.xend & 0xFF))
        .Set(0xFB, uint16_t((w.xend >> 8) & 0x1F))
        .Set(0xFC, 0x01);
    return Rows(list);
}

std::vector<SensorRegRow> BuildLineLengthRows(uint32_t hmax)
{
    CSensorRegList list;
    // Half the length is stored, so it should be even: 2016 becomes 1008, written as 0xF0 and
    // 0x03.
    list.Set(0x7C, uint16_t((hmax >> 1) & 0xFF))
        .Set(0x7D, uint16_t((hmax >> 9) & 0xFF))
        .Set(kRegFramesLow, 0x00)
        .Set(kRegFramesHigh, 0x00);
    return Rows(list);
}

// Speeds stand in frame-speed order, 0 to 2. The pixel clock must match the PLL words: on type 6
// it is 624 MHz over the fourth c word (624 / 46 = 13.565217), on type 200 it is 648 MHz over the
// third.
const std::array<ClockRow, 3> kClockRows = {{
    {{103},
     {{{{24, 1, {2, 2, 13, 26, 13, 6}}, 24000000},
       {{24, 1, {2, 2, 13, 13, 13, 3}}, 48000000},
       {{36, 1, {2, 2, 12, 13, 13, 4}}, 72000000}}}},
    {{6},
     {{{{26, 1, {2, 2, 13, 104, 13, 10}}, 6000000},
       {{26, 1, {2, 2, 13, 46, 13, 10}}, 13565217},
       {{26, 1, {2, 2, 13, 34, 13, 10}}, 18352941}}}},
    {{200},
     {{{{18, 1, {2, 2, 54, 12, 16, 27}}, 12000000},
       {{18, 1, {2, 2, 27, 12, 8, 27}}, 24000000},
       {{18, 1, {2, 2, 14, 12, 6, 27}}, 46285714}}}},
}};

const std::array<PowerSequence, 3> kPowerSequences = {{
    {{103}, kImxResetPulse<28>},
    {{6}, kImxResetPulse<23>},
    {{200}, kImxFpgaPowerCycle},
}};

} // namespace imx206
