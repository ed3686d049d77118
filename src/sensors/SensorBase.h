#pragma once
// What every chip driver shares: the device it drives, the pixel format, the
// window, timing, exposure and gain state, and the bodies most chips use as
// they are. Each chip class adds its power-up, register lists and setters.
#include "device/DeviceRecords.h"
#include "sensors/SensorDeviceTypes.h"
#include "sensors/SensorInf.h"
#include "sensors/SensorPresets.h"
#include "sensors/SensorWindow.h"

#include <cstdint>
#include <span>

class CSensorBase : public SensorInf {
public:
    static constexpr double kInitialFrameTimeNs = 200000000.0;
    static constexpr uint32_t kInitialFrameSpeed = 2;
    static constexpr uint16_t kTransfer16Bit = 32; // OR-ed into the capture-control word

    // Frame ring in the FPGA's memory.
    static constexpr uint32_t kFrameRingBytes = 0x8000000;  // 128 MiB
    static constexpr uint32_t kFrameSlotGranule = 0x100000; // frames start on 1 MiB

    static constexpr uint32_t kDeviceType200 = 200;

    int SetModeWord(uint32_t word) override;
    int GetLineTimeNs(uint32_t* ns) override;
    int GetExposureTime(double* us) override;
    int GetExposureLineTime(double* us) override;
    int SetFrameTime(double us) override;
    int GetFrameTime(double* us) override;
    int GetFrameSpeed(uint32_t* speed) override;
    int GetFrameTimeRange(uint32_t* minUs, uint32_t* maxUs) override;
    int Reserved15(uint32_t a, uint32_t b) override;
    int GetAnalogGainRange(uint32_t* min, uint32_t* max) override;
    int GetAnalogGain(uint32_t* gain) override;
    int GetBlackLevel(uint32_t* level) override;
    int GetSensorInfo(SensorInfo* info) override;
    int GetSensorCapability(SensorCapability* cap) override;
    int GetImageInfo(CameraFrameHead* head) override;
    int SetResolution(const CameraResolution* res) override;
    int GetResolution(CameraResolution* res) override;
    SensorTraits* GetSensorTraits(uint32_t sensorId, SensorTraits* traits) override;

    // Chooses the media type among those the chip delivers on this device
    // (the first one when the request is not among them); -1 without a list.
    int SetPixelFormat(uint32_t mediaType);
    // The power step of device type 200: FPGA register 15 read and written
    // back twice, each write followed by a pause.
    int PowerUpOnDeviceType200();

    // Trigger modes as the FPGA takes them.
    static constexpr uint32_t kTriggerContinuous = 0;
    static constexpr uint32_t kTriggerSoftware = 1;
    static constexpr uint32_t kTriggerHardware = 2;
    static bool IsTriggerMode(uint32_t mode) { return mode <= kTriggerHardware; }
    // How long the FPGA's trigger input and output pulses last per mode.
    struct TriggerTimings {
        uint16_t software;
        uint16_t hardware;
        uint16_t hold;
    };
    // Programs the FPGA's capture window, frame ring and media type.
    int SetupCapture(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t a,
                     uint32_t b, uint32_t mode);
    // Moves the FPGA's capture window alone, at the transfer's bit depth;
    // 0 without a call on device types that do not capture through the FPGA.
    int SetCaptureWindow(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t a, uint32_t b);

    uint32_t SensorId() const { return m_SensorId; }
    uint32_t MediaType() const { return m_MediaType; }
    uint16_t Transfer16Bit() const { return m_Transfer16Bit; }

protected:
    // Stores device and id, takes the class's mode word and capability
    // presets and selects defaultMediaType.
    CSensorBase(imginf& device, uint32_t sensorId, SensorClass sensorClass, uint32_t defaultMediaType);

    int WriteReg(uint16_t reg, uint16_t value);
    int WriteList(std::span<const SensorRegRow> rows);
    // The FPGA capture of the whole output window in the transfer's mode.
    int CaptureWholeOutput(uint32_t transferMode);

    // The row of the device type from rows: its blanking taken, its device
    // calls made; 0 when no row names the type.
    int SetUpDeviceType(std::span<const DeviceTypeRow> rows, uint32_t deviceType);
    // Pixel period, line and frame time from the pixel clock and the line
    // and frame lengths; all 0 while the clock is not set.
    void RecomputeTiming();
    // Exposure lines clamped into the capability's range and what a register
    // of registerBits holds: the value every driver programs and reports.
    uint32_t ClampExposure(uint32_t lines, uint32_t registerBits) const;
    // Lines for an exposure time, saturating, at least floorLines.
    uint32_t ExposureLinesFor(double us, uint32_t floorLines, uint32_t registerBits) const;
    // Stores the programmed lines and the time they make at the line time.
    void StoreExposure(uint32_t lines);
    // The identity texts of SensorInfo, for the driver's own id.
    void FillSensorInfo(const char* model, const char* description);
    // The window as programmed: its start, the stored skip mode and crop,
    // and the output size given.
    void StoreWindow(const sensors::StartWindow& w, uint32_t width, uint32_t height);
    // The FPGA's side of a trigger mode: IO configuration read, outputs
    // 0x108 added, mode and timings written; the triggered modes write
    // flag1 as given (1 on most chips). The first failure ends it. The
    // hardware mode keeps the input mode the FPGA reports, inputModePreset
    // where the read leaves it untouched.
    static constexpr uint16_t kTriggeredFlag1 = 1;
    int SetFpgaTriggerIo(uint32_t mode, const TriggerTimings& timings, uint16_t triggeredFlag1 = kTriggeredFlag1,
                         uint16_t inputModePreset = 0);

    imginf& m_Device;
    uint32_t m_SensorId;
    SensorClass m_Class;

    uint32_t m_MediaType = 0;
    uint16_t m_Transfer16Bit = 0;
    uint32_t m_ModeWord;

    // Window as programmed.
    uint16_t m_RowStart = 0, m_ColumnStart = 0;
    uint16_t m_StartX = 0, m_StartY = 0;
    uint16_t m_SkipMode = 0;
    uint32_t m_OutputWidth = 0, m_OutputHeight = 0;
    uint32_t m_CropWidth = 0, m_CropHeight = 0;
    // Resolution fields stored for the next window calculation.
    uint32_t m_ResSkipMode = 0;
    uint32_t m_ResOffsetX = 0, m_ResOffsetY = 0;
    uint32_t m_ResCropWidth = 0, m_ResCropHeight = 0;
    uint32_t m_ResWidth = 0, m_ResHeight = 0;

    // Timing.
    uint32_t m_PixelClockHz = 0;
    uint32_t m_LineLength = 0;  // pixel clocks
    uint32_t m_FrameLength = 0; // lines
    uint32_t m_HBlank = 0, m_VBlank = 0;
    double m_PixelPeriodNs = 0.0;
    double m_LineTimeNs = 0.0;
    double m_FrameTimeNs = kInitialFrameTimeNs;
    double m_LineTimeUs = 0.0;

    uint32_t m_ExposureLines = 0;
    double m_ExposureUs = 0.0;
    uint32_t m_AnalogGain = 0;  // thousandths
    uint32_t m_BlackLevel = 0;
    uint32_t m_FrameSpeed = kInitialFrameSpeed;

    SensorInfo m_SensorInfo = {};
    SensorCapability m_Capability;
};
