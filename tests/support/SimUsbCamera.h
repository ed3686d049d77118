#pragma once
// A USB camera whose control transfers go through the driver seam to an
// opened interface path, for tests of the vendor-request layer before the
// driver class opens devices itself. Operations of the driver class that
// this layer does not need answer -4.
#include "device/EEPromData.h"
#include "device/UsbCamera.h"
#include "platform/DriverInterface.h"
#include "platform/DriverSeam.h"
#include "platform/VendorRequestChannel.h"

#include <memory>
#include <mutex>
#include <string>

class SimUsbCamera final : public CUsbCamera {
public:
    SimUsbCamera(const std::string& path, uint32_t deviceType)
        : CUsbCamera(path.c_str(), "Simulated camera", "1.0.0.0")
    {
        m_DeviceType = deviceType;
        m_Handle = CDriverSeam::Get()->CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                                   OPEN_EXISTING, 0);
    }
    ~SimUsbCamera() override
    {
        if (m_Handle != INVALID_HANDLE_VALUE)
            CDriverSeam::Get()->CloseHandle(m_Handle);
    }

    bool IsOpen() const { return m_Handle != INVALID_HANDLE_VALUE; }
    void UsePersistentData(std::unique_ptr<CEEPromData> data) { m_pEEPromData = std::move(data); }
    uint32_t RequestBufferBytes() const { return m_Channel.Capacity(); }

    int ControlTransfer(uint8_t request, uint16_t value, uint16_t index, uint16_t readLength,
                        void* readBuffer, uint16_t writeLength, const void* writeData) override
    {
        std::lock_guard lock(m_DeviceLock);
        return m_Channel.Transfer(m_Handle, request, value, index, readLength, readBuffer,
                                  writeLength, writeData);
    }

    int StartTransfer() override { return TransferCommand(kReqStartTransfer); }
    int StopTransfer() override { return TransferCommand(kReqStopTransfer); }

    int OpenDevice(uint32_t) override { return CAMERA_STATUS_NOT_SUPPORTED; }
    int CloseDevice() override { return CAMERA_STATUS_NOT_SUPPORTED; }
    int OpenStream(FrameBucketWriter*, const SensorInitParam*) override { return CAMERA_STATUS_NOT_SUPPORTED; }
    int CloseStream() override { return CAMERA_STATUS_NOT_SUPPORTED; }
    int GetLinkInfo(LinkInfo*) override { return CAMERA_STATUS_NOT_SUPPORTED; }
    int StartReceiver() override { return CAMERA_STATUS_NOT_SUPPORTED; }
    int StopReceiver() override { return CAMERA_STATUS_NOT_SUPPORTED; }
    int GetCapability(CameraCapability*, CameraDeviceInfo*, DevicePropertyConfig*, char*) override
    {
        return CAMERA_STATUS_NOT_SUPPORTED;
    }

private:
    int TransferCommand(uint8_t request)
    {
        uint8_t status = 0;
        const int result = ControlTransfer(request, 0, 0, sizeof(status), &status, 0, nullptr);
        if (result != CAMERA_STATUS_SUCCESS)
            return result;
        return status == kCommandStatusOk ? CAMERA_STATUS_SUCCESS : CAMERA_STATUS_TRANSFER_FAILED;
    }

    HANDLE m_Handle = INVALID_HANDLE_VALUE;
    CVendorRequestChannel m_Channel;
};
