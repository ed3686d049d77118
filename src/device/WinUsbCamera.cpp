#include "device/WinUsbCamera.h"

#include "control/DebugLog.h"
#include "device/DeviceInfoBuilder.h"
#include "device/DeviceTypes.h"
#include "device/EEPromData.h"
#include "device/EEPromDataFactory.h"
#include "device/IOPoolMgr.h"
#include "device/UsbFrameReceiver.h"
#include "platform/DriverInterface.h"
#include "platform/DriverSeam.h"
#include "sensors/SensorFactory.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kStreamSettingWord1 = 0x7FC00;
constexpr uint32_t kStreamBlockBytes = 512;
constexpr uint32_t kStreamAlignedWord = 4096;
constexpr uint32_t kReadSlackBytes = CUsbFrameReceiver::kReadSlackBytes;
constexpr uint32_t kSerialLevel = 0;

// A command whose one-byte answer is the controller's status.
int TransferCommand(CUsbCamera& camera, uint8_t request)
{
    uint8_t status = 0;
    const int result = camera.ControlTransfer(request, 0, 0, sizeof(status), &status, 0, nullptr);
    if (result != CAMERA_STATUS_SUCCESS)
        return result;
    return status == kCommandStatusOk ? CAMERA_STATUS_SUCCESS : CAMERA_STATUS_TRANSFER_FAILED;
}

// The driver's text sits at an odd offset and need not be terminated:
// convert at most its 32 characters from an aligned copy, keep what fits in
// the record without cutting a double-byte character, and terminate.
void ConvertLinkText(const uint8_t* driverText, char (&out)[sizeof(LinkInfo::text)])
{
    wchar_t text[kLinkInfoTextChars + 1] = {};
    std::memcpy(text, driverText, kLinkInfoTextChars * sizeof(wchar_t));
    char converted[kLinkInfoTextChars * 2 + 1] = {};
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(wcsnlen(text, kLinkInfoTextChars)),
                                          converted, sizeof(converted) - 1, nullptr, nullptr);
    std::memset(out, 0, sizeof(out));
    int kept = 0;
    while (kept < bytes) {
        const int width = IsDBCSLeadByte(static_cast<BYTE>(converted[kept])) ? 2 : 1;
        if (kept + width > int(sizeof(out)) - 1)
            break;
        kept += width;
    }
    std::memcpy(out, converted, kept);
}

} // namespace

CWinUsbCamera::CWinUsbCamera(const char* devicePath, const char* description, const char* driverVersion)
    : CUsbCamera(devicePath, description, driverVersion), m_nCloseWaitMs(CUsbFrameReceiver::kIdleLimitMs)
{
}

CWinUsbCamera::~CWinUsbCamera()
{
    // Whatever the owner left open goes now, so no handle outlives us.
    if (m_OpenCount.load() != 0) {
        m_OpenCount = 1;
        CloseDevice();
    }
}

int CWinUsbCamera::ControlTransfer(uint8_t request, uint16_t value, uint16_t index, uint16_t readLength,
                                   void* readBuffer, uint16_t writeLength, const void* writeData)
{
    std::lock_guard lock(m_DeviceLock);
    return m_Channel.Transfer(m_hDevice, request, value, index, readLength, readBuffer, writeLength,
                              writeData);
}

int CWinUsbCamera::StartTransfer()
{
    return TransferCommand(*this, kReqStartTransfer);
}

int CWinUsbCamera::StopTransfer()
{
    return TransferCommand(*this, kReqStopTransfer);
}

// ---- device ---------------------------------------------------------------

int CWinUsbCamera::OpenDeviceHandle()
{
    std::lock_guard lock(m_DeviceLock);
    m_hDevice = CDriverSeam::Get()->CreateFileA(m_DevicePath, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, 0);
    if (m_hDevice == INVALID_HANDLE_VALUE) {
        DebugLogA("Open usb device handle failed, symbol name %s\r\n", m_DevicePath);
        return CAMERA_STATUS_OPEN_FAILED;
    }
    DebugLogA("Open usb device handle successfully, device handle %p\r\n", m_hDevice);
    return CAMERA_STATUS_SUCCESS;
}

void CWinUsbCamera::CloseDeviceHandle()
{
    std::lock_guard lock(m_DeviceLock);
    if (m_hDevice == INVALID_HANDLE_VALUE)
        return;
    DebugLogA("Close usb device handle %p\r\n", m_hDevice);
    CDriverSeam::Get()->CloseHandle(m_hDevice);
    m_hDevice = INVALID_HANDLE_VALUE;
}

int CWinUsbCamera::FailOpen(int status)
{
    CloseDeviceHandle();
    m_pEEPromData.reset();
    m_OpenCount.fetch_sub(1);
    return status;
}

int CWinUsbCamera::OpenDevice(uint32_t)
{
    if (m_OpenCount.fetch_add(1) != 0)
        return CAMERA_STATUS_SUCCESS;
    if (const int result = OpenDeviceHandle(); result != CAMERA_STATUS_SUCCESS) {
        m_OpenCount.fetch_sub(1); // a later open must try again
        return result;
    }
    m_pEEPromData = CreateEEPromData(this);
    if (!m_pEEPromData) {
        DebugLog(L"Make EEPROM instance failed\n");
        return FailOpen(CAMERA_STATUS_OPEN_FAILED);
    }
    char serial[kSerialChars] = {};
    if (const int result = m_pEEPromData->ReadSN(serial, kSerialLevel); result != CAMERA_STATUS_SUCCESS) {
        DebugLog(L"Get device SN failed\n");
        return FailOpen(result);
    }
    std::memcpy(m_SerialNumber, serial, kSerialChars);
    m_SerialNumber[kSerialChars] = '\0';
    if (const int result = qmc::ReadPropertyConfig(m_pEEPromData.get(), &m_PropertyConfig);
        result != CAMERA_STATUS_SUCCESS) {
        DebugLog(L"Read device property configure failed\n");
        return FailOpen(result);
    }
    m_DeviceType = DeviceTypeFromModelCode(m_PropertyConfig.modelCode);
    if (const int result = qmc::BuildDeviceInfo(*this, *m_pSensorFactory, m_Description, m_DriverVersion,
                                                &m_DeviceInfo);
        result != CAMERA_STATUS_SUCCESS) {
        DebugLog(L"Get stable param from file failed\n");
        return FailOpen(result);
    }
    DebugLog(L"open device:%p!\n", static_cast<void*>(this));
    return CAMERA_STATUS_SUCCESS;
}

int CWinUsbCamera::CloseDevice()
{
    uint32_t count = m_OpenCount.load();
    do {
        if (count == 0)
            return CAMERA_STATUS_SUCCESS; // a close on a closed device stays closed
    } while (!m_OpenCount.compare_exchange_weak(count, count - 1));
    if (count != 1)
        return CAMERA_STATUS_SUCCESS;
    CloseStream();
    m_pEEPromData.reset();
    CloseDeviceHandle();
    return CAMERA_STATUS_SUCCESS;
}

int CWinUsbCamera::GetLinkInfo(LinkInfo* info)
{
    if (!info)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    uint8_t answer[kLinkInfoBytes] = {};
    DWORD returned = 0;
    BOOL ok;
    {
        std::lock_guard lock(m_DeviceLock);
        if (m_hDevice == INVALID_HANDLE_VALUE)
            return CAMERA_STATUS_NO_HANDLE;
        ok = CDriverSeam::Get()->DeviceIoControl(m_hDevice, IOCTL_GET_LINK_INFO, nullptr, 0, answer,
                                                 sizeof(answer), &returned, nullptr);
    }
    if (!ok || returned != kLinkInfoBytes)
        return CAMERA_STATUS_TRANSFER_FAILED;
    std::memcpy(&info->word0, answer, sizeof(info->word0));
    std::memcpy(&info->word1, answer + sizeof(uint32_t), sizeof(info->word1));
    info->inUse = answer[kLinkInfoInUseOffset] ? 1 : 0;
    ConvertLinkText(answer + kLinkInfoTextOffset, info->text);
    return CAMERA_STATUS_SUCCESS;
}

// ---- stream ---------------------------------------------------------------

int CWinUsbCamera::ResetSystemDevice()
{
    if (m_hDevice == INVALID_HANDLE_VALUE)
        return CAMERA_STATUS_NO_HANDLE;
    DWORD returned = 0;
    if (!CDriverSeam::Get()->DeviceIoControl(m_hDevice, IOCTL_RESET_SYSTEM_DEVICE, nullptr, 0, nullptr, 0,
                                             &returned, nullptr)) {
        DebugLog(L"ResetSystemDevice Fail!!! \n");
        return CAMERA_STATUS_TRANSFER_FAILED;
    }
    return CAMERA_STATUS_SUCCESS;
}

int CWinUsbCamera::ResetPIPE()
{
    if (m_hStream == INVALID_HANDLE_VALUE)
        return CAMERA_STATUS_NO_HANDLE;
    DWORD returned = 0;
    if (!CDriverSeam::Get()->DeviceIoControl(m_hStream, IOCTL_RESET_PIPE, nullptr, 0, nullptr, 0, &returned,
                                             nullptr)) {
        DebugLog(L"ResetPIPE Fail!!! \n");
        return CAMERA_STATUS_TRANSFER_FAILED;
    }
    return CAMERA_STATUS_SUCCESS;
}

int CWinUsbCamera::OpenStreamHandle()
{
    char path[kPathChars + sizeof(kStreamPipeSuffix)];
    std::snprintf(path, sizeof(path), "%s\\PIPE0", m_DevicePath);
    m_hStream = CDriverSeam::Get()->CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING,
                                                FILE_FLAG_OVERLAPPED);
    if (m_hStream == INVALID_HANDLE_VALUE) {
        DebugLogA("Open stream handle failed\r\n");
        return CAMERA_STATUS_STREAM_OPEN_FAILED;
    }
    DebugLogA("Open usb stream handle successfully, stream handle %p\r\n", m_hStream);
    return CAMERA_STATUS_SUCCESS;
}

void CWinUsbCamera::CloseStreamHandle()
{
    if (m_hStream == INVALID_HANDLE_VALUE)
        return;
    CDriverSeam::Get()->CloseHandle(m_hStream);
    m_hStream = INVALID_HANDLE_VALUE;
}

int CWinUsbCamera::SendStreamSetting(uint32_t transferLength)
{
    const StreamSetting setting{transferLength, kStreamSettingWord1,
                                transferLength % kStreamBlockBytes == 0 ? kStreamAlignedWord : 0};
    DWORD returned = 0;
    return CDriverSeam::Get()->DeviceIoControl(m_hStream, IOCTL_STREAM_SETTING, &setting, sizeof(setting),
                                               nullptr, 0, &returned, nullptr)
               ? CAMERA_STATUS_SUCCESS
               : CAMERA_STATUS_TRANSFER_FAILED;
}

int CWinUsbCamera::CreateFrameReceiver(HANDLE stream, uint32_t readLength, uint32_t frameLength,
                                       uint32_t headerBytes)
{
    auto receiver = std::make_unique<CUsbFrameReceiver>(this, stream, frameLength, readLength, headerBytes);
    receiver->CreateRequests();
    CIOPoolMgr* pool = CIOPoolMgr::Process();
    if (!pool || !CDriverSeam::Get()->AssociateWithCompletionPort(
                     stream, pool->Port(), reinterpret_cast<ULONG_PTR>(receiver.get()), 0)) {
        DebugLogA("Usb stream handle attach to completion port failed\r\n");
        receiver->CancelRequests();
        return CAMERA_STATUS_TRANSFER_FAILED;
    }
    m_pReceiver = std::move(receiver);
    return CAMERA_STATUS_SUCCESS;
}

int CWinUsbCamera::OpenStream(FrameBucketWriter* writer, const SensorInitParam* param)
{
    std::lock_guard lock(m_DeviceLock);
    if (m_hDevice == INVALID_HANDLE_VALUE) {
        DebugLog(L"No open device handle\n");
        return CAMERA_STATUS_STREAM_OPEN_FAILED;
    }
    // A second open replaces the first stream rather than leaking it.
    CloseStream();
    if (const int result = ResetSystemDevice(); result != CAMERA_STATUS_SUCCESS) {
        DebugLogA("Reset system device failed\r\n");
        return result;
    }
    if (StopTransfer() != CAMERA_STATUS_SUCCESS) {
        DebugLogA("Stop stream failed\r\n");
        return CAMERA_STATUS_STREAM_OPEN_FAILED;
    }
    if (const int result = OpenStreamHandle(); result != CAMERA_STATUS_SUCCESS)
        return result;

    CameraFrameHead head{};
    const char* failure = nullptr;
    if (InitSensor(param) != CAMERA_STATUS_SUCCESS)
        failure = "Sensor initialize failed\r\n";
    else if (GetImageInfo(&head) != CAMERA_STATUS_SUCCESS)
        failure = "Get image information failed\r\n";
    const uint32_t headerBytes = GetFrameExtraBytes(m_DeviceType);
    const uint32_t transferLength = head.byteSize + headerBytes;
    if (!failure && SendStreamSetting(transferLength) != CAMERA_STATUS_SUCCESS)
        failure = "Camera stream setting failed\r\n";
    if (failure) {
        DebugLogA("%s", failure);
        CloseStreamHandle();
        return CAMERA_STATUS_STREAM_OPEN_FAILED;
    }
    ResetPIPE();
    if (CreateFrameReceiver(m_hStream, transferLength + kReadSlackBytes, transferLength, headerBytes) !=
        CAMERA_STATUS_SUCCESS) {
        DebugLogA("Create usb frame receiver failed\r\n");
        CloseStreamHandle();
        return CAMERA_STATUS_FAILED;
    }
    m_pReceiver->SetFrameWriter(writer);
    return CAMERA_STATUS_SUCCESS;
}

void CWinUsbCamera::DestroyReceiver()
{
    DebugLogA("Close and destroy usb frame receiver\r\n");
    CUsbFrameReceiver::Destroy(std::move(m_pReceiver), m_nCloseWaitMs);
}

int CWinUsbCamera::CloseStream()
{
    std::lock_guard lock(m_DeviceLock);
    if (m_pReceiver)
        m_pReceiver->Stop();
    if (m_hStream != INVALID_HANDLE_VALUE) {
        ResetPIPE();
        StopTransfer();
        DebugLogA("Close usb stream handle %p\r\n", m_hStream);
        // Reads re-posted by pool workers belong to them: cancel every thread's.
        CDriverSeam::Get()->CancelIoEx(m_hStream, nullptr);
        CloseStreamHandle();
        DebugLog(L"close stream handle\n");
    }
    if (m_pReceiver)
        DestroyReceiver();
    return CAMERA_STATUS_SUCCESS;
}

int CWinUsbCamera::StartReceiver()
{
    return m_pReceiver ? m_pReceiver->Start() : CAMERA_STATUS_FAILED;
}

int CWinUsbCamera::StopReceiver()
{
    if (!m_pReceiver)
        return CAMERA_STATUS_FAILED;
    m_pReceiver->Stop();
    return CAMERA_STATUS_SUCCESS;
}

int CWinUsbCamera::GetCapability(CameraCapability* cap, CameraDeviceInfo* info, DevicePropertyConfig* config,
                                 char fw[32])
{
    return CQMDevice::GetCapability(cap, info, config, fw);
}
