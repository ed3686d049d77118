#pragma once
// What the MT9M001 and its sister chips (MT9P031, MT9T001, MT9V024) share:
// the stepped gain register, the black-level, standby and soft-trigger
// bodies, the even window start with the chip's start offsets, the row and
// column skip modes, and the FPGA capture and trigger words. Each sister
// overrides only where its chip differs.
#include "sensors/DeviceTypeSet.h"
#include "sensors/SensorBase.h"
#include "sensors/SensorPowerUp.h"

#include <cstdint>
#include <span>

namespace mt9 {

// The chips' gain register in thousandths and back. Below 4250 steps of
// 1/8, then the x2 stage in steps of 1/4 up to 8000, then whole steps of
// the digital stage; only the low 16 bits of a code reach the register.
uint16_t EncodeSteppedGain(uint32_t gain);
uint32_t DecodeSteppedGain(uint32_t code);

} // namespace mt9

class CMT9Sensor : public CSensorBase {
public:
    // Register 0x35 with the stepped encoding; the gain reported is the
    // one the written code decodes to.
    int SetAnalogGain(uint32_t gain) override;
    // Register 0x4B; the write's result does not count.
    int SetBlackLevel(uint8_t level) override;
    // Output control 0: the chip stops.
    int Standby() override;
    // The FPGA's trigger, or the chip's restart bit where no FPGA captures.
    int SoftTrigger() override;
    // Moves the window over the array: the new start in the chip's row and
    // column start registers, the window's size and timing unchanged.
    int SetWindowStart(uint32_t x, uint32_t y) override;

    uint32_t GainCode() const { return m_GainCode; }

    // The chip's row and column start registers sit this far from the
    // window's first row and column.
    struct StartOffsets {
        uint16_t row, column;
    };

protected:
    CMT9Sensor(imginf& device, uint32_t sensorId, SensorClass sensorClass, uint32_t defaultMediaType,
               const DeviceTypeSet& fpgaTypes);

    bool IsFpgaType();

    // The power sequence of the device type, then the sensor bus and its pause.
    int PowerUpWith(std::span<const PowerSequence> sequences, uint8_t busAddress, uint8_t busWidths);
    // The identity record: id and model, and the size class text.
    void SetIdentity(uint32_t sensorId, const char* model, const char* description);

    // The window and line and frame lengths of the stored resolution.
    virtual void ApplyResolution() = 0;
    // Where the chip keeps its window's first row and column.
    struct StartRegisters {
        uint16_t row, column;
    };
    virtual StartRegisters WindowStartRegisters() const { return {kRowStartRegister, kColumnStartRegister}; }
    static constexpr uint16_t kRowStartRegister = 0x01, kColumnStartRegister = 0x02;
    // How InitSensor starts: power, pixel format and the device type's row,
    // then the resolution taken; the first failing step's status.
    int PowerUpAndTakeResolution(const SensorInitParam& param, std::span<const DeviceTypeRow> rows);
    // What InitSensor reports once its writes went through: the line time,
    // the exposure of lines and the gain the stepped code stands for.
    void StoreInitialTiming(uint32_t lines, uint32_t gainCode);

    // Window, start registers and skip modes from the stored resolution,
    // the starts made even so the colour order stays the frame's.
    void ApplyWindow(StartOffsets offsets);

    // The FPGA capture-control words of starting and stopping: one word for
    // types 1-3, 200 and 300, another for 301 and 302, none elsewhere; the
    // transfer flag ORed in, results ignored. Stopping on the first group
    // also closes the stream gate.
    struct CaptureWords {
        uint16_t usbTypes;
        uint16_t mapBTypes;
    };
    void StartFpgaCapture(const CaptureWords& words);
    void StopFpgaCapture(const CaptureWords& words);
    // The chip's output control written, then the capture started or
    // stopped; whether a failed output write ends it (true) or is passed
    // over is the chip's rule. 0 otherwise.
    int OutputOn(uint16_t outputControl, const CaptureWords& words, bool writeDecides);
    int OutputOff(uint16_t outputControl, const CaptureWords& words, bool writeDecides);

    // The shutter width over the upper and lower shutter registers, in one list.
    int WriteShutterPair(uint32_t lines);

    // A trigger mode: the FPGA's IO word (flag1 of the triggered modes as
    // the chip needs it) and trigger timing on FPGA types, then the chip's
    // mode register. Unknown modes do nothing.
    struct TriggerRegister {
        uint16_t reg;
        uint16_t continuous;
        uint16_t triggered;
    };
    int SetTriggerModeWith(uint32_t mode, const TriggerTimings& timings, uint16_t triggeredFlag1,
                           const TriggerRegister& chip);

    uint32_t m_GainCode = 0;
    uint16_t m_RowMode = 0, m_ColumnMode = 0;

private:
    const DeviceTypeSet& m_FpgaTypes;
};
