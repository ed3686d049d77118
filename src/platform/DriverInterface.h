#pragma once
// What the camera's kernel driver understands: its device-interface class,
// its control codes and the records that travel with them.
#include <windows.h>

#include <cstddef>
#include <cstdint>

// {805510A6-54DC-4D9E-8F93-929A4BAB6670}
inline constexpr GUID kCameraInterfaceClass = {
    0x805510A6, 0x54DC, 0x4D9E, {0x8F, 0x93, 0x92, 0x9A, 0x4B, 0xAB, 0x66, 0x70}};

inline constexpr DWORD IOCTL_RESET_SYSTEM_DEVICE = 0xFFDCA004;
inline constexpr DWORD IOCTL_RESET_PIPE = 0xFFDCA008;
inline constexpr DWORD IOCTL_STREAM_SETTING = 0xFFDCA024;
inline constexpr DWORD IOCTL_GET_LINK_INFO = 0xFFDC6028;
inline constexpr DWORD IOCTL_VENDOR_REQUEST = 0xFFDC200C;

// The stream pipe is the device path followed by this.
inline constexpr char kStreamPipeSuffix[] = "\\PIPE0";

enum VendorDirection : uint8_t {
    kDeviceToHost = 0, // a read
    kHostToDevice = 1, // a write
};

// Request codes the camera's controller answers.
enum VendorRequestCode : uint8_t {
    kReqResetCpu = 0xA0,
    kReqEeprom = 0xA9,
    kReqCommandB0 = 0xB0,
    kReqFirmwareVersion = 0xB6,
    kReqStartTransfer = 0xB7,
    kReqStopTransfer = 0xB8,
    kReqBoardId = 0xB9,
    kReqEraseFlash = 0xBC,
    kReqReadFlash = 0xBD,
    kReqWriteFlash = 0xBE,
    kReqWriteSensor = 0xD0,
    kReqReadSensor = 0xD1,
    kReqSensorBus = 0xD3,
    kReqBus = 0xD4,
    kReqWriteFpga = 0xD6,
    kReqReadFpga = 0xD7,
    kReqFpgaCommand = 0xD8,
    kReqSetGpio = 0xE0,
    kReqGetGpio = 0xE1,
    kReqGpioDirection = 0xE2,
    kReqFpgaConfig = 0xE3,
    kReqFpgaConfigData = 0xE4,
};

// The status byte the controller answers for success: register and bus
// requests report 8, the others 0.
inline constexpr uint8_t kBusStatusOk = 8;
inline constexpr uint8_t kCommandStatusOk = 0;
// The controller's CPU control register, the target of kReqResetCpu.
inline constexpr uint16_t kCpuControlRegister = 0xE600;

// Leads every IOCTL_VENDOR_REQUEST input; the write data follows it.
#pragma pack(push, 1)
struct VendorRequestHeader {
    uint8_t direction;
    uint8_t request;
    uint16_t value;
    uint16_t index;
    uint16_t readLength;
    uint16_t writeLength;
};
#pragma pack(pop)
static_assert(sizeof(VendorRequestHeader) == 10);
static_assert(offsetof(VendorRequestHeader, request) == 1);
static_assert(offsetof(VendorRequestHeader, value) == 2);
static_assert(offsetof(VendorRequestHeader, index) == 4);
static_assert(offsetof(VendorRequestHeader, readLength) == 6);
static_assert(offsetof(VendorRequestHeader, writeLength) == 8);
inline constexpr std::size_t kVendorHeaderBytes = sizeof(VendorRequestHeader);

// Input of IOCTL_STREAM_SETTING.
struct StreamSetting {
    uint32_t transferLength;
    uint32_t word1;
    uint32_t word2;
};
static_assert(sizeof(StreamSetting) == 12);
static_assert(offsetof(StreamSetting, word2) == 8);

// The answer of IOCTL_GET_LINK_INFO: u32 at 0, u32 at 4, in-use byte at 8,
// 32 UTF-16 characters at 9.
inline constexpr std::size_t kLinkInfoBytes = 73;
inline constexpr std::size_t kLinkInfoInUseOffset = 8;
inline constexpr std::size_t kLinkInfoTextOffset = 9;
inline constexpr std::size_t kLinkInfoTextChars = 32;
static_assert(kLinkInfoTextOffset + 2 * kLinkInfoTextChars == kLinkInfoBytes);
