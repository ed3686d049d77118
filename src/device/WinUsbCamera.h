#pragma once
// The camera as the kernel driver shows it: device and stream handles,
// control transfers through device I/O control, and the frame receiver.
#include "device/UsbCamera.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

class CUsbFrameReceiver;

class CWinUsbCamera : public CUsbCamera {
public:
    static constexpr uint32_t kInitialRequestBufferBytes = 1024;

    CWinUsbCamera(const char* devicePath, const char* description, const char* driverVersion);
    ~CWinUsbCamera() override;

    int StartTransfer() override;
    int StopTransfer() override;

    int OpenDevice(uint32_t reserved) override;
    int CloseDevice() override;
    int OpenStream(FrameBucketWriter* writer, const SensorInitParam* param) override;
    int CloseStream() override;
    int GetLinkInfo(LinkInfo* info) override;

    int StartReceiver() override;
    int StopReceiver() override;

    int ControlTransfer(uint8_t request, uint16_t value, uint16_t index,
                        uint16_t readLength, void* readBuffer,
                        uint16_t writeLength, const void* writeData) override;

private:
    int OpenDeviceHandle();
    void CloseDeviceHandle();
    int ResetSystemDevice();
    int ResetPIPE();
    int CreateFrameReceiver(HANDLE stream, uint32_t readLength, uint32_t frameLength, uint32_t headerBytes);

    std::atomic<uint32_t> m_OpenCount{0};
    HANDLE m_hDevice = INVALID_HANDLE_VALUE;
    HANDLE m_hStream = INVALID_HANDLE_VALUE;
    std::unique_ptr<uint8_t[]> m_RequestBuffer;
    uint32_t m_RequestCapacity = 0;
    std::unique_ptr<CUsbFrameReceiver> m_pReceiver;
};
