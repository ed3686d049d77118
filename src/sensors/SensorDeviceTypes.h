#pragma once
// What a driver sets up per group of device types before it programs the
// chip: the blanking its timing uses, the FPGA PLL words, the capture-control
// word, the IO configuration, or on cameras without FPGA capture the trigger
// line driven low. One table of rows per driver.
#include "sensors/DeviceTypeSet.h"

#include <array>
#include <cstdint>
#include <span>

class imginf;

struct PllWords {
    uint32_t m, n;
    std::array<uint32_t, 6> c;
};

enum class CaptureWord : uint8_t {
    None,     // no capture-control call
    Plain,    // the word as it is
    WithFlag, // the word OR the 16-bit transfer flag
};

struct DeviceTypeRow {
    DeviceTypeSet types;
    uint32_t hBlank = 0, vBlank = 0;
    bool setsBlanking = true;  // false: the blanking keeps its current values
    bool hasPll = false;
    PllWords pll{};
    uint32_t pllPauseMs = 0;   // after the PLL call
    CaptureWord capture = CaptureWord::None;
    uint16_t captureWord = 0;
    bool ioConfig = false;     // SetIoConfig(0, 0, 1, 0) after the capture word
    bool hasLowPin = false;    // pin driven as an output at level 0
    uint8_t lowPin = 0;
};

// Runs the row's device calls in the order PLL, pause, capture control, IO
// configuration, low pin; the first failure ends it with its status.
int RunDeviceTypeSetUp(imginf& device, const DeviceTypeRow& row, uint16_t transferFlag);
