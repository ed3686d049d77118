/*
 * Declares the device class that expresses sensor, FPGA, GPIO, memory, trigger and IO operations
 * through one pure virtual ControlTransfer. A derived class supplies that transfer and so decides
 * how requests reach the hardware, while the request codes and checks stay here. The device type
 * comes from the base class and selects the register map, so set it before calling the capture,
 * trigger or IO setters.
 */
#pragma once
// A camera behind the USB controller: every hardware operation becomes a
// vendor control request. The transfer itself is the driver class's.
#include "device/QMDevice.h"

#include <cstdint>

class CUsbCamera : public CQMDevice {
public:
    using CQMDevice::CQMDevice;
    ~CUsbCamera() override = default;

    bool IsConnected() override;
    int ReadBoardId(uint16_t* id) override;
    int ReadFirmwareVersion(uint16_t* version) override;

    int SetSensorBus(uint8_t a, uint8_t b) override;
    int WriteSensorReg(uint16_t reg, uint16_t value) override;
    // Runs the rows from begin up to but not including end. An empty or null range is a failure.
    int WriteSensorRegList(const SensorRegRow* begin, const SensorRegRow* end) override;
    int ReadSensorReg(uint16_t reg, uint16_t* value) override;
    int WriteFpgaReg(uint16_t reg, uint16_t value) override;
    // Takes the same half-open range as the sensor list, but knows no pause rows.
    int WriteFpgaRegList(const FpgaRegRow* begin, const FpgaRegRow* end) override;
    int ReadFpgaReg(uint16_t reg, uint32_t* value) override;
    int WriteBus(uint8_t address, const uint8_t* data, uint8_t length) override;
    // `data` needs room for `length` bytes, without the status byte, or may be null to check the
    // status alone.
    int ReadBus(uint8_t address, uint8_t* data, uint8_t length) override;
    int SetGpioDirection(uint8_t pin, uint8_t direction) override;
    int SetGpio(uint8_t pin, uint8_t level) override;
    int GetGpio(uint8_t pin, uint8_t* level) override;

    // FPGA configuration (FpgaConfig.cpp) and PLL set-up (PllClocks.cpp).
    int BeginFpgaConfig() override;
    int EndFpgaConfig() override;
    int SendFpgaData(const uint8_t* data, uint32_t length) override;
    int LoadFpga() override;

    uint32_t GetDeviceType() override { return m_DeviceType; }
    int GetFpgaVersion(uint16_t* version) override;

    // Eight plain integers in a row: a swapped pair compiles without complaint, so check the order
    // at each call.
    int SetPllClocks(uint32_t m, uint32_t n, uint32_t c0, uint32_t c1, uint32_t c2,
                     uint32_t c3, uint32_t c4, uint32_t c5) override;
    int SetStreamGate(bool open) override;
    int SetCaptureControl(uint16_t word) override;
    int SetCaptureWindow(uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                         uint16_t a, uint16_t b, uint8_t bitsPerPixel) override;
    // Needs a and c of at least 1 and b greater than c.
    int SetSyncTiming(uint16_t a, uint16_t b, uint8_t c) override;
    int SetFrameRing(uint32_t base, uint32_t size, uint32_t frameBytes, uint8_t mode) override;
    // The FPGA takes the format from the capture window; the code is not sent.
    int SetMediaType(uint32_t) override { return CAMERA_STATUS_SUCCESS; }
    int SetTriggerTiming(uint16_t a, uint16_t b) override;
    int SetTriggerFrameCount(uint32_t count) override;
    // `input` is accepted for the common interface and has no effect here.
    int SetTriggerJitterTime(uint32_t input, uint32_t time) override;
    int SetTriggerDelayTime(uint32_t delay) override;
    // Replaces the whole word. To change one part, start from what GetIoConfig returns.
    int SetIoConfig(uint32_t outputs, uint32_t mode, uint16_t flag1, uint16_t flag2) override;
    int GetIoConfig(uint16_t* outputs, uint16_t* mode, uint16_t* flag1, uint16_t* flag2) override;
    int SetStrobeMode(uint32_t output, uint32_t mode) override;
    // Output 1 has a delay and a width on map A only. Map B also limits both to 24 bits.
    int SetStrobeDelayTime(uint32_t output, uint32_t delay) override;
    int SetStrobePolarity(uint32_t output, uint32_t polarity) override;
    int SetStrobePulseWidth(uint32_t output, uint32_t width) override;
    int FpgaSoftTrigger() override;
    int ResetTimestamp() override;

    int ResetController() override;

    int WriteEeprom(uint16_t address, const void* data, uint16_t length) override;
    int ReadEeprom(uint16_t address, void* data, uint16_t length) override;
    int EraseFlash(uint32_t address, uint8_t mode) override;
    // The length comes before the buffer here, while the EEPROM calls take the buffer first.
    int ReadFlash(uint32_t address, uint16_t length, void* data) override;
    int WriteFlash(uint32_t address, uint16_t length, const void* data) override;

    int SetTriggerSignalType(uint32_t input, uint32_t type) override;
    int SetOutputIOMode(uint32_t output, uint32_t mode) override;
    int SetInputIOMode(uint32_t input, uint32_t mode) override;
    int SetOutputIOState(uint32_t output, uint32_t state) override;
    // Shares its registers with the strobe delay and pulse width, so the last call of either kind
    // wins.
    int SetOutputIOPWM(uint32_t output, uint32_t period, uint32_t highTime) override;
    int GetInputIOState(uint32_t input, uint32_t* state) override;
    // Callers must accept this answer as normal for a USB camera, since no request is sent.
    int RequestTransferImage() override { return CAMERA_STATUS_NOT_SUPPORTED; }
    int PulseGuide(uint32_t direction, uint32_t duration) override;

    // One vendor control transfer: a read when readLength is not 0, else a write.
    virtual int ControlTransfer(uint8_t request, uint16_t value, uint16_t index,
                                uint16_t readLength, void* readBuffer,
                                uint16_t writeLength, const void* writeData) = 0;
    // Introduced by this class, not by the base interface, so it is reached through a CUsbCamera.
    // The two bytes travel as one word with `a` in the low half.
    virtual int FpgaCommand(uint8_t a, uint8_t b);
    virtual int VendorCommandB0();
};
