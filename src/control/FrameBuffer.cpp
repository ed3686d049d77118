/*
 * Grows a frame's data block on demand and keeps the old one when the allocation fails.
 */
#include "control/FrameBuffer.h"

#include <new>

bool CFrameBuffer::Reserve(uint32_t bytes)
{
    if (bytes <= capacity && data)
        return true;
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[bytes ? bytes : 1]);
    if (!grown)
        return false;
    data = std::move(grown);
    capacity = bytes;
    return true;
}
