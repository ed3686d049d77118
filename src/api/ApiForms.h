#pragma once
// The five forms of an exported function, so that each export is a line or
// two and none lets an exception escape into the application.

#include "QMCamera.h"
#include "control/OpenCameraSet.h"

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

// Every per-camera export enters here: a handle that is not an open camera
// (null, never handed out, or closed already) gets an empty lease, and an
// open camera stays alive until the lease ends.
inline COpenCameraSet::Lease EnterCamera(CameraHandle handle) { return COpenCameraSet::Process().Enter(handle); }

// Form 1: no handle; fn reaches the camera manager itself.
template <class Fn>
int ManagerCall(Fn&& fn) noexcept
{
    return Guarded(std::forward<Fn>(fn));
}

// Forms 2 to 4: control, device and pipeline calls differ only in what fn
// does with the camera; all refuse a handle that is not an open camera.
template <class Fn>
int CameraCall(CameraHandle handle, Fn&& fn) noexcept
{
    const auto lease = EnterCamera(handle);
    if (!lease)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return Guarded([&] { return fn(ControlOf(handle)); });
}

// Form 5: a field read; a null output gives 0 with nothing written.
template <class T, class Fn>
int FieldRead(CameraHandle handle, T* out, Fn&& fn) noexcept
{
    const auto lease = EnterCamera(handle);
    if (!lease)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    if (!out)
        return CAMERA_STATUS_SUCCESS;
    return Guarded([&] {
        fn(ControlOf(handle), *out);
        return CAMERA_STATUS_SUCCESS;
    });
}

// The two pointer-returning exports: null for a handle that is not an open
// camera or any failure.
template <class T, class Fn>
T* PointerCall(CameraHandle handle, Fn&& fn) noexcept
{
    const auto lease = EnterCamera(handle);
    if (!lease)
        return nullptr;
    try {
        return fn(ControlOf(handle));
    } catch (...) {
        return nullptr;
    }
}

} // namespace qmc::api
