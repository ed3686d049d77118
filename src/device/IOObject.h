#pragma once
// What the completion pool dispatches to: the completion key of every handle
// associated with the pool's port is the address of one of these.
#include <windows.h>

#include <cstdint>

class CIOObject {
public:
    virtual ~CIOObject() = default;
    // One completion packet of the object's handle, on a pool worker.
    virtual void OnIOComplete(uint32_t bytes, OVERLAPPED* overlapped) = 0;
};
