#pragma once
// One frame of the pool: its data block, head and bookkeeping. The camera's
// frame handle is the address of a CFrameBuffer.

#include "QMCamera.h"

#include <atomic>
#include <cstdint>
#include <memory>

enum FrameBufferState : int32_t {
    kFrameFree = 0,
    kFrameWriting = 1,
    kFrameReady = 2,
};

class CFrameBuffer {
public:
    CFrameBuffer() = default;
    CFrameBuffer(const CFrameBuffer&) = delete;
    CFrameBuffer& operator=(const CFrameBuffer&) = delete;

    // Grows the data block to at least bytes; contents are not kept. False
    // when the allocation fails.
    bool Reserve(uint32_t bytes);

    uint8_t* Image() const { return data.get() + payloadOffset; }

    int32_t state = kFrameFree;          // guarded by the pool's mutex
    uint32_t frameNumber = 0;
    std::unique_ptr<uint8_t[]> data;
    uint32_t capacity = 0;
    uint32_t transferLength = 0;
    uint32_t payloadOffset = 0;          // 16 when a stream header leads the image
    CameraFrameHead head{};
    std::atomic<int32_t> readerCount{0};
    uint64_t timestamp = 0;
    uint64_t sequence = 0;               // commit order; 0 = never committed
};

#if defined(__i386__)
static_assert(sizeof(CFrameBuffer) == 88);
#endif
