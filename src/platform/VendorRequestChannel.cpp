/*
 * Builds one request in a reusable buffer, a packed header followed by any write data, and passes
 * it to the driver seam in a single synchronous call. A read's answer goes straight into the
 * caller's buffer, not through this one.
 */
#include "platform/VendorRequestChannel.h"

#include "QMCamera.h"
#include "platform/DriverInterface.h"
#include "platform/DriverSeam.h"

#include <cstring>

CVendorRequestChannel::CVendorRequestChannel(uint32_t initialBytes)
{
    Reserve(initialBytes);
}

void CVendorRequestChannel::Reserve(uint32_t bytes)
{
    if (bytes <= m_Capacity)
        return;
    // The old contents are dropped, not copied, as Transfer fills the buffer anew for each
    // request.
    m_Buffer.reset();
    m_Buffer = std::make_unique<uint8_t[]>(bytes);
    m_Capacity = bytes;
}

int CVendorRequestChannel::Transfer(HANDLE device, uint8_t request, uint16_t value, uint16_t index,
                                    uint16_t readLength, void* readBuffer, uint16_t writeLength,
                                    const void* writeData)
{
    // A non-zero readLength decides the direction, so a call giving both lengths is a read and
    // sends the header alone.
    const bool isRead = readLength != 0;
    if (isRead)
        writeLength = 0;
    if (isRead && !readBuffer)
        return CAMERA_STATUS_TRANSFER_FAILED;
    if (writeLength != 0 && !writeData)
        return CAMERA_STATUS_TRANSFER_FAILED;

    // Writing 64 bytes takes 10 + 64 = 74; the largest write, 10 + 65535 = 65545, needs more than
    // 16 bits.
    const uint32_t inputBytes = kVendorHeaderBytes + writeLength;
    Reserve(inputBytes);

    VendorRequestHeader header = {};
    header.direction = isRead ? kDeviceToHost : kHostToDevice;
    header.request = request;
    header.value = value;
    header.index = index;
    header.readLength = readLength;
    header.writeLength = writeLength;
    std::memcpy(m_Buffer.get(), &header, sizeof(header));
    if (writeLength != 0)
        std::memcpy(m_Buffer.get() + kVendorHeaderBytes, writeData, writeLength);

    DWORD returned = 0;
    const BOOL ok = CDriverSeam::Get()->DeviceIoControl(device, IOCTL_VENDOR_REQUEST, m_Buffer.get(),
                                                        inputBytes, isRead ? readBuffer : nullptr,
                                                        readLength, &returned, nullptr);
    if (!ok)
        return CAMERA_STATUS_TRANSFER_FAILED;
    // A short answer would leave stale bytes to be judged as status and data.
    if (isRead && returned != readLength)
        return CAMERA_STATUS_TRANSFER_FAILED;
    return CAMERA_STATUS_SUCCESS;
}
