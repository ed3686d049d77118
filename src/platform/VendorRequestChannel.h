#pragma once
// Frames one vendor control request for the driver and sends it through the
// seam. Keeps its request buffer between calls; the buffer only grows.
// Not locked: the device that owns it holds its device lock around Transfer.
#include <windows.h>

#include <cstdint>
#include <memory>

class CVendorRequestChannel {
public:
    static constexpr uint32_t kInitialBytes = 1024;

    explicit CVendorRequestChannel(uint32_t initialBytes = kInitialBytes);

    // A read when readLength is not 0 (writeData is ignored), else a write.
    // 0, or -13 when the driver fails the request or a read answers other
    // than exactly readLength bytes.
    int Transfer(HANDLE device, uint8_t request, uint16_t value, uint16_t index,
                 uint16_t readLength, void* readBuffer, uint16_t writeLength,
                 const void* writeData);

    uint32_t Capacity() const { return m_Capacity; }

private:
    void Reserve(uint32_t bytes);

    std::unique_ptr<uint8_t[]> m_Buffer;
    uint32_t m_Capacity = 0;
};
