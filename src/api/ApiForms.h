#pragma once
// The five forms of an exported function, so that each export is a line or
// two and none lets an exception escape into the application.

#include "QMCamera.h"

#include <cstdint>
#include <utility>

class CameraControl;

namespace qmc::api {

// Runs fn and turns any exception into a failure status.
template <class Fn>
int Guarded(Fn&& fn) noexcept
{
    try {
        return std::forward<Fn>(fn)();
    } catch (...) {
        return CAMERA_STATUS_FAILED;
    }
}

// Boolean outputs are written as exactly 0 or 1.
inline int AsBool(uint32_t value) { return value != 0 ? 1 : 0; }

inline CameraControl& ControlOf(CameraHandle handle) { return *static_cast<CameraControl*>(handle); }

// Form 1: no handle; fn reaches the camera manager itself.
template <class Fn>
int ManagerCall(Fn&& fn) noexcept
{
    return Guarded(std::forward<Fn>(fn));
}

// Forms 2 to 4: control, device and pipeline calls differ only in what fn
// does with the camera; all refuse a null handle.
template <class Fn>
int CameraCall(CameraHandle handle, Fn&& fn) noexcept
{
    if (!handle)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return Guarded([&] { return fn(ControlOf(handle)); });
}

// Form 5: a field read; a null output gives 0 with nothing written.
template <class T, class Fn>
int FieldRead(CameraHandle handle, T* out, Fn&& fn) noexcept
{
    if (!handle)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (!out)
        return CAMERA_STATUS_SUCCESS;
    return Guarded([&] {
        fn(ControlOf(handle), *out);
        return CAMERA_STATUS_SUCCESS;
    });
}

// The two pointer-returning exports: null for a null handle or any failure.
template <class T, class Fn>
T* PointerCall(CameraHandle handle, Fn&& fn) noexcept
{
    if (!handle)
        return nullptr;
    try {
        return fn(ControlOf(handle));
    } catch (...) {
        return nullptr;
    }
}

} // namespace qmc::api
