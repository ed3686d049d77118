#pragma once
// The camera as the kernel driver shows it: device and stream handles,
// control transfers through device I/O control, and the frame receiver.
#include "device/UsbCamera.h"
#include "platform/VendorRequestChannel.h"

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
    // The base class builds the capability; the driver class adds nothing.
    int GetCapability(CameraCapability* cap, CameraDeviceInfo* info, DevicePropertyConfig* config,
                      char fw[32]) override;

    // Tests look at what an open or close left behind.
    uint32_t OpenCount() const { return m_OpenCount.load(); }
    bool HasDeviceHandle() const { return m_hDevice != INVALID_HANDLE_VALUE; }
    bool HasStreamHandle() const { return m_hStream != INVALID_HANDLE_VALUE; }
    CUsbFrameReceiver* Receiver() const { return m_pReceiver.get(); }

    int ControlTransfer(uint8_t request, uint16_t value, uint16_t index,
                        uint16_t readLength, void* readBuffer,
                        uint16_t writeLength, const void* writeData) override;

protected:
    // How long a stream close waits for its cancelled reads; tests of a
    // driver that is slower than that need not wait as long.
    void SetCloseWaitLimit(DWORD ms) { m_nCloseWaitMs = ms; }

private:
    int OpenDeviceHandle();
    void CloseDeviceHandle();
    int ResetSystemDevice();
    int ResetPIPE();
    int CreateFrameReceiver(HANDLE stream, uint32_t readLength, uint32_t frameLength, uint32_t headerBytes);
    int OpenStreamHandle();
    void CloseStreamHandle();
    int SendStreamSetting(uint32_t transferLength);
    void DestroyReceiver();
    // Undoes a failed open: the device is left as it was before.
    int FailOpen(int status);

    std::atomic<uint32_t> m_OpenCount{0};
    HANDLE m_hDevice = INVALID_HANDLE_VALUE;
    HANDLE m_hStream = INVALID_HANDLE_VALUE;
    CVendorRequestChannel m_Channel{kInitialRequestBufferBytes};
    std::unique_ptr<CUsbFrameReceiver> m_pReceiver;
    DWORD m_nCloseWaitMs;
};
