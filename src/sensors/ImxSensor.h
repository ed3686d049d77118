#pragma once
// What the IMX drivers share: registers of 16-bit numbers holding one byte
// each, with wider values split over several; the window taken from the
// stored resolution with even offsets; a trigger that is FPGA IO only; and
// capture-control words that carry the transfer flag.
#include "sensors/SensorBase.h"
#include "sensors/SensorPowerUp.h"

#include <cstdint>
#include <span>

// The power sequences of the IMX cameras: the reset pin pulsed low, or the
// FPGA power cycle on device type 200.
inline constexpr uint16_t kImxResetPauseMs = 10;
template <uint8_t Pin> inline constexpr const auto& kImxResetPulse = kResetPulse<Pin, kImxResetPauseMs>;
inline constexpr const auto& kImxFpgaPowerCycle = kFpgaPowerCycleOnly;

class CImxSensor : public CSensorBase {
public:
    static constexpr uint8_t kBusWidths = 0x12; // 16-bit registers, 8-bit values
    static constexpr uint32_t kExposureFloorLines = 2; // what an exposure time converts to at least
    static constexpr uint32_t kBusPauseMs = 20;

    // The chips have no stop state of their own here.
    int Standby() override;

protected:
    // Takes the default Bayer format and fills SensorInfo for any id.
    CImxSensor(imginf& device, uint32_t sensorId, SensorClass sensorClass, const char* model,
               const char* description);

    bool OnDeviceType(const DeviceTypeSet& types) const;
    // The power sequence of the device type, the sensor bus and its pause;
    // -4 on a device type without a sequence.
    int PowerUpWith(std::span<const PowerSequence> sequences, uint8_t busAddress);
    // The stored resolution as the current window: sizes and mode as they
    // are, offsets made even.
    void ApplyResolution();
    // The IO configuration of a trigger mode on the device types that have
    // one; 0 and nothing written for other types and modes.
    int SetTriggerIo(uint32_t mode, const DeviceTypeSet& types, const TriggerTimings& timings,
                     uint16_t inputModePreset = 0);
    // The gain (x1) and exposure lines InitSensor leaves a streaming chip at;
    // the writes' results do not count.
    void StartAtInitialGainAndExposure();
    // A capture-control word with the 16-bit transfer flag.
    uint16_t CaptureWord(uint16_t word) const { return uint16_t(word | m_Transfer16Bit); }
    // Lines of an exposure time, rounded, at least kExposureFloorLines and
    // saturating at maxLines (also while no line time is known).
    uint32_t LinesForTime(double us, uint32_t maxLines) const;
    // Writes "explines:%x\n" to the debug log.
    static void LogExposureLines(uint32_t lines);
};
