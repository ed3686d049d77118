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

// A row that sets only the capture-control word, and the IO configuration
// where ioConfig says so.
constexpr DeviceTypeRow CaptureRow(DeviceTypeSet types, uint32_t hBlank, uint32_t vBlank, CaptureWord capture,
                                   uint16_t captureWord, bool ioConfig)
{
    DeviceTypeRow row;
    row.types = types;
    row.hBlank = hBlank;
    row.vBlank = vBlank;
    row.capture = capture;
    row.captureWord = captureWord;
    row.ioConfig = ioConfig;
    return row;
}

// A row that reprograms the FPGA PLL, pauses, sets the capture-control word
// and the IO configuration.
constexpr DeviceTypeRow PllCaptureRow(DeviceTypeSet types, uint32_t hBlank, uint32_t vBlank, PllWords pll,
                                      uint32_t pllPauseMs, CaptureWord capture, uint16_t captureWord)
{
    DeviceTypeRow row = CaptureRow(types, hBlank, vBlank, capture, captureWord, true);
    row.hasPll = true;
    row.pll = pll;
    row.pllPauseMs = pllPauseMs;
    return row;
}

// A row for cameras without FPGA capture: one pin driven low.
constexpr DeviceTypeRow LowPinRow(DeviceTypeSet types, uint32_t hBlank, uint32_t vBlank, uint8_t pin)
{
    DeviceTypeRow row = CaptureRow(types, hBlank, vBlank, CaptureWord::None, 0, false);
    row.hasLowPin = true;
    row.lowPin = pin;
    return row;
}

// Runs the row's device calls in the order PLL, pause, capture control, IO
// configuration, low pin; the first failure ends it with its status.
int RunDeviceTypeSetUp(imginf& device, const DeviceTypeRow& row, uint16_t transferFlag);
