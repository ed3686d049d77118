#pragma once
// What makes one simulated camera, and the text of QMCAMERA_SIMULATOR that
// describes a set of them.
#include "simulator/SimRequest.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SimCameraConfig {
    static constexpr uint32_t kDefaultSensorId = 2;           // AR0130, colour
    static constexpr uint32_t kDefaultModelCode = 0xAA000001; // device type 1
    static constexpr uint16_t kDefaultFirmwareVersion = 0x1000;

    uint32_t sensorId = kDefaultSensorId;
    uint32_t modelCode = kDefaultModelCode;
    SimMemoryKind memory = SimMemoryKind::Eeprom1;
    std::string serialNumber;   // empty: one is made from the camera's number
    std::string friendlyName;   // empty: likewise
    uint16_t fpgaVersion = 0;
    uint16_t firmwareVersion = kDefaultFirmwareVersion;
    std::optional<std::string> description = std::string("Simulated camera");
    std::optional<uint64_t> driverVersion = uint64_t(1) << 48; // 1.0.0.0
    bool inUse = false;
    // Cameras an application sees (those of the variable) come with their
    // memory written, stream on their own and show the sensor's scene; test
    // cameras start blank and are stepped with patterns unless a test says so.
    bool liveScene = false;
    uint32_t frameIntervalUs = 0;     // 0: frames only when a test steps the stream
    // Frames at the period the sensor is programmed to (its frame time, or
    // its exposure where that is longer) unless frameIntervalUs is set.
    bool sensorPaced = false;
    // The cable pulled by itself: plugged for unplugAfterMs, then out for
    // unplugForMs, unplugTimes times (0: for ever); 0 ms: never.
    uint32_t unplugAfterMs = 0;
    uint32_t unplugForMs = 0;
    uint32_t unplugTimes = 0;
    // Vendor requests the controller's log keeps, the latest ones: plenty
    // for a test to read back, few for the cameras of the variable, which
    // nobody reads and which may run for days.
    uint32_t requestLogLimit = kTestRequestLog;
    // Trigger and IO lines the parameter block reports: the modes' bit mask
    // (bit n: mode n of continuous, software, hardware) and the line counts.
    uint32_t triggerModes = kAllTriggerModes;
    uint32_t inputs = 1;
    uint32_t outputs = 1;
    static constexpr uint32_t kAllTriggerModes = 0x7;
    static constexpr uint32_t kTestRequestLog = 65536;
    static constexpr uint32_t kLiveRequestLog = 256;
};

// Reads the variable's value: a plain count ("1" to "16") gives that many
// default cameras; otherwise cameras separated by ';', each a ','-separated
// list of key=value (sensor, type or model, memory, sn, name, fpga,
// firmware, desc, driver, inuse, unplug=after:for[:times] in ms, trigger=mode mask,
// io=inputs:outputs); an empty entry is a camera with every default. A camera
// given neither type nor model gets a device type its sensor's driver takes;
// a type the driver does not take cannot be read. False, and nothing added,
// when any part cannot be read; then fault, when given, says which and why.
bool ParseSimulatorValue(const std::string& text, std::vector<SimCameraConfig>& cameras,
                         std::string* fault = nullptr);

// The device types whose boards a sensor's driver sets up and captures from,
// in the order its tables list them; empty for an unknown sensor id. The
// OV5640's driver touches no device resource and takes every type.
std::vector<uint32_t> DeviceTypesOfSensor(uint32_t sensorId);
// The type a camera described by its sensor alone gets: type 1, the default,
// where the driver takes it, else the first type the driver lists.
uint32_t DefaultDeviceTypeOfSensor(uint32_t sensorId);
// The model code a camera's memory holds for a device type; false for a
// type no model code gives.
bool ModelCodeOfDeviceType(uint32_t deviceType, uint32_t& modelCode);
