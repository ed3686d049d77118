#pragma once
// The MT9M001's register decoding: window and row and column skip, the
// blanking and shutter width in lines at the clock the FPGA's PLL gives it,
// the stepped gain register, the black level, output on and trigger mode.
// Its sister chips share the register numbers and read the gain register
// the same way.
#include "simulator/SimSceneChip.h"

// Register numbers of the chip family.
namespace simmt9 {
inline constexpr uint16_t kRegRowStart = 0x01;
inline constexpr uint16_t kRegColumnStart = 0x02;
inline constexpr uint16_t kRegWindowHeight = 0x03; // rows - 1
inline constexpr uint16_t kRegWindowWidth = 0x04;  // columns - 1
inline constexpr uint16_t kRegHBlank = 0x05;
inline constexpr uint16_t kRegVBlank = 0x06;
inline constexpr uint16_t kRegOutputControl = 0x07;
inline constexpr uint16_t kRegShutterUpper = 0x08;
inline constexpr uint16_t kRegShutter = 0x09;
inline constexpr uint16_t kRegPixelClock = 0x0A;
inline constexpr uint16_t kRegReset = 0x0D;
inline constexpr uint16_t kRegReadMode1 = 0x1E;
inline constexpr uint16_t kRegReadMode2 = 0x20;
inline constexpr uint16_t kRegRowAddressMode = 0x22;
inline constexpr uint16_t kRegColumnAddressMode = 0x23;
inline constexpr uint16_t kRegGain = 0x35;
inline constexpr uint16_t kRegBlackOffset = 0x4B; // in 8-bit levels

inline constexpr uint16_t kOutputOn = 0x0002;      // output control: chip enable
inline constexpr uint16_t kSnapshotBit = 0x0100;   // read mode 1: waits for a trigger
inline constexpr uint16_t kMirrorRowsBit = 0x8000; // read mode 2
inline constexpr uint16_t kMirrorColumnsBit = 0x4000;
inline constexpr uint16_t kSkipBits = 0x7;         // address mode: skip n + 1
} // namespace simmt9

class CSimMT9M001 : public CSimSceneChip {
public:
    SimSensorSettings Decode(const SimRegisterRead& read, double inputClockHz) const override;
    std::optional<uint16_t> PowerOnValue(uint16_t reg) const override;
    // Register 0x0B's restart bit starts a frame of a chip in snapshot mode.
    bool TriggersFrame(uint16_t reg, uint16_t value) const override { return reg == 0x0B && (value & 0x0001) != 0; }

    // Gain of the family's gain register: bits 0-5 in eighths, bit 6 doubles
    // them, bits 8-14 add eighths of a digital stage on top.
    static double SteppedGain(uint16_t code);
    // The standard board of the device type, with an oscillator of its own
    // where the standard one has a fixed clock.
    static SimBoardClock BoardWithOscillator(uint32_t deviceType, double oscillatorHz);
    // Where the image area of a chip of the family lies in its addresses.
    struct ImageArea {
        uint32_t width, height;
        uint32_t firstColumn, firstRow;
    };
    // The family's window on the image area for the skip steps already in
    // s: start and size registers, and the read mode 2 mirror bits.
    static void ReadWindow(const SimRegisterRead& read, const ImageArea& area, SimSensorSettings& s);
};
