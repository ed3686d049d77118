// CUsbCamera's FPGA configuration: the download through the controller's
// configuration pins and requests, and the version check before the first
// sensor set-up.
#include "device/UsbCamera.h"

#include "control/DebugLog.h"
#include "device/FpgaImages.h"
#include "device/FpgaTypes.h"
#include "platform/Clock.h"
#include "platform/DriverInterface.h"
#include "platform/DriverSeam.h"

#include <mutex>
#include <vector>

namespace {

constexpr uint16_t kConfigBegin = 0xA0;
constexpr uint16_t kConfigEnd = 0xA1;
constexpr uint32_t kConfigChunkBytes = 1024;
constexpr uint8_t kNoStatus = 0xFF;
constexpr uint32_t kInitPolls = 1000;
constexpr uint32_t kDonePolls = 1001;
constexpr uint32_t kReloadPauseMs = 10;
// Two-byte commands to the FPGA side of the controller.
constexpr uint8_t kCommandReloadA = 0x82, kCommandReloadB = 0x21; // before reading a flash-booted version
constexpr uint8_t kCommandStartA = 0xD8, kCommandStartB = 0x21;   // after configuration
constexpr uint32_t kTypeDrivingPin23 = 101;

int ConfigStep(CUsbCamera& camera, uint16_t step)
{
    uint8_t status = kNoStatus;
    if (camera.ControlTransfer(kReqFpgaConfig, 0, step, 1, &status, 0, nullptr) != CAMERA_STATUS_SUCCESS ||
        status != kCommandStatusOk)
        return CAMERA_STATUS_TRANSFER_FAILED;
    return CAMERA_STATUS_SUCCESS;
}

// Types 300-303 boot from their own flash: pulse the reload pin, then compare
// the version with the one their version block holds.
int CheckFlashBootedFpga(CUsbCamera& camera)
{
    int result = camera.SetGpioDirection(qmc::kFpgaReloadPin, qmc::kGpioOutput);
    if (result != CAMERA_STATUS_SUCCESS)
        return result;
    if ((result = camera.SetGpio(qmc::kFpgaReloadPin, 0)) != CAMERA_STATUS_SUCCESS)
        return result;
    SleepMs(kReloadPauseMs);
    if ((result = camera.SetGpio(qmc::kFpgaReloadPin, 1)) != CAMERA_STATUS_SUCCESS)
        return result;
    SleepMs(kReloadPauseMs);
    camera.FpgaCommand(kCommandReloadA, kCommandReloadB);
    uint16_t version = 0;
    // An unreadable version is a failure too: these FPGAs must never get
    // another type's image.
    if (camera.GetFpgaVersion(&version) != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_FPGA_FAILED;
    const std::optional<uint16_t> expected = qmc::ExpectedFpgaVersion(camera.GetDeviceType());
    return expected && version == *expected ? CAMERA_STATUS_SUCCESS : CAMERA_STATUS_FPGA_FAILED;
}

// The image is inflated and checked before the FPGA is touched, so that a
// damaged image, or a stand-in on a real camera, leaves a configured FPGA
// running. Only the simulator takes stand-ins.
int DownloadImage(CUsbCamera& camera)
{
    const uint32_t slot = qmc::FpgaBitstreamSlot(camera.GetDeviceType());
    const qmc::FpgaImageEntry* entry = qmc::FindFpgaImage(qmc::FpgaImageKind::Bitstream, slot);
    std::vector<uint8_t> image;
    if (!entry || !qmc::InflateFpgaImage(*entry, image)) {
        DebugLogA("FPGA image fpga-%u.zlib is missing or damaged\r\n", static_cast<unsigned>(slot));
        return CAMERA_STATUS_FPGA_FAILED;
    }
    if (qmc::IsStandInBitstream(image) && CDriverSeam::Get()->ReachesHardware()) {
        DebugLogA("FPGA image fpga-%u.zlib is a stand-in: this camera needs the real one\r\n",
                  static_cast<unsigned>(slot));
        return CAMERA_STATUS_FPGA_FAILED;
    }
    if (camera.BeginFpgaConfig() != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_FPGA_FAILED;
    const int sent = camera.SendFpgaData(image.data(), static_cast<uint32_t>(image.size()));
    std::vector<uint8_t>().swap(image);
    if (sent != CAMERA_STATUS_SUCCESS || camera.EndFpgaConfig() != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_FPGA_FAILED;
    camera.FpgaCommand(kCommandStartA, kCommandStartB);
    return CAMERA_STATUS_SUCCESS;
}

} // namespace

int CUsbCamera::BeginFpgaConfig()
{
    std::lock_guard lock(m_DeviceLock);
    const qmc::FpgaPins pins = qmc::FpgaPinsFor(GetDeviceType());
    // The pin writes are not judged: INIT rising is what tells.
    SetGpioDirection(pins.prog, qmc::kGpioOutput);
    SetGpioDirection(pins.done, qmc::kGpioInput);
    SetGpioDirection(pins.init, qmc::kGpioInput);
    SetGpio(pins.prog, 0);
    SetGpio(pins.prog, 1);
    SetGpioDirection(pins.prog, qmc::kGpioInput);
    for (uint32_t poll = 0; poll < kInitPolls; ++poll) {
        uint8_t init = 0;
        if (GetGpio(pins.init, &init) != CAMERA_STATUS_SUCCESS)
            return CAMERA_STATUS_FAILED;
        if (init == 1)
            return ConfigStep(*this, kConfigBegin);
    }
    return CAMERA_STATUS_FAILED;
}

int CUsbCamera::SendFpgaData(const uint8_t* data, uint32_t length)
{
    if (length == 0)
        return CAMERA_STATUS_FAILED;
    if (!data)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    for (uint32_t offset = 0; offset < length; offset += kConfigChunkBytes) {
        const uint32_t chunk = length - offset < kConfigChunkBytes ? length - offset : kConfigChunkBytes;
        if (ControlTransfer(kReqFpgaConfigData, 0, 0, 0, nullptr, static_cast<uint16_t>(chunk), data + offset) !=
            CAMERA_STATUS_SUCCESS)
            return CAMERA_STATUS_TRANSFER_FAILED;
    }
    return CAMERA_STATUS_SUCCESS;
}

int CUsbCamera::EndFpgaConfig()
{
    std::lock_guard lock(m_DeviceLock);
    const qmc::FpgaPins pins = qmc::FpgaPinsFor(GetDeviceType());
    bool done = false;
    for (uint32_t poll = 0; poll < kDonePolls && !done; ++poll) {
        uint8_t init = 0, doneLevel = 0;
        if (GetGpio(pins.init, &init) != CAMERA_STATUS_SUCCESS ||
            GetGpio(pins.done, &doneLevel) != CAMERA_STATUS_SUCCESS)
            return CAMERA_STATUS_FAILED;
        done = doneLevel != 0;
        if (!done && init != 1)
            return CAMERA_STATUS_FAILED; // INIT fell: the FPGA refused the data
    }
    if (!done)
        return CAMERA_STATUS_FAILED;
    if (GetDeviceType() == kTypeDrivingPin23)
        SetGpioDirection(qmc::kFpgaReloadPin, qmc::kGpioOutput);
    return ConfigStep(*this, kConfigEnd);
}

int CUsbCamera::LoadFpga()
{
    std::lock_guard lock(m_DeviceLock);
    const uint32_t type = GetDeviceType();
    if (qmc::IsFpgaVersionCheckedOnly(type))
        return CheckFlashBootedFpga(*this);
    const qmc::FpgaPins pins = qmc::FpgaPinsFor(type);
    SetGpioDirection(pins.done, qmc::kGpioInput);
    uint8_t done = 0;
    if (GetGpio(pins.done, &done) != CAMERA_STATUS_SUCCESS)
        return CAMERA_STATUS_FPGA_FAILED;
    if (done == 1) {
        if (type == kTypeDrivingPin23)
            SetGpioDirection(qmc::kFpgaReloadPin, qmc::kGpioOutput);
        FpgaCommand(kCommandStartA, kCommandStartB);
        uint16_t version = 0;
        const std::optional<uint16_t> expected = qmc::ExpectedFpgaVersion(type);
        if (GetFpgaVersion(&version) == CAMERA_STATUS_SUCCESS && expected && version == *expected)
            return CAMERA_STATUS_SUCCESS;
    }
    return DownloadImage(*this);
}
