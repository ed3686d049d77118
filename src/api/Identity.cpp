// Identity, persistent-data and guide-port exports.
#include "api/ApiForms.h"
#include "control/CameraControl.h"
#include "control/LibraryVersion.h"

#include <cstring>

using qmc::api::CameraCall;
using qmc::api::FieldRead;

namespace {
using qmc::kLibraryVersion;

// The 32-byte text outputs: a null out is left alone.
int TextRead(CameraHandle handle, char* out, CameraControl::TextField (CameraControl::*text)() const)
{
    // Calls whichever CameraControl text accessor the export names, so the exports differ only in
    // the member pointer they pass. The accessor is not called when out is null, but the handle is
    // still checked.
    return CameraCall(handle, [&](CameraControl& c) {
        if (out) {
            // The accessor returns its text by value; the local keeps it alive until the copy is
            // done.
            const CameraControl::TextField t = (c.*text)();
            // Copies the whole field and not just up to a terminator, so the caller's buffer must
            // hold the full size even for a short text.
            std::memcpy(out, t.data(), t.size());
        }
        return int(CAMERA_STATUS_SUCCESS);
    });
}
} // namespace

// Needs no camera and can be called before any is opened. The declared [32] is only a pointer to
// the compiler, so the length comes from the source array: kLibraryVersion must not outgrow the 32
// bytes promised to callers. A null out still gives success.
extern "C" CameraStatus QMC_API CameraSdkGetVersionString(char out[32])
{
    if (out)
        std::memcpy(out, kLibraryVersion, sizeof(kLibraryVersion));
    return CAMERA_STATUS_SUCCESS;
}

extern "C" CameraStatus QMC_API CameraGetCapability(CameraHandle handle, CameraCapability* out)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraGetCapability(out); });
}

extern "C" CameraStatus QMC_API CameraGetFriendlyName(CameraHandle handle, char out[32])
{
    return CameraCall(handle, [&](CameraControl& c) {
        // Tested before out, so a camera that is not initialised reports
        // CAMERA_STATUS_NOT_INITIALIZED even when the caller passed null.
        if (!c.IsInitialised())
            return int(CAMERA_STATUS_NOT_INITIALIZED);
        if (out)
            std::memcpy(out, c.DevInfo().friendlyName, sizeof(c.DevInfo().friendlyName));
        return int(CAMERA_STATUS_SUCCESS);
    });
}

extern "C" CameraStatus QMC_API CameraSetFriendlyName(CameraHandle handle, const char* name)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSetFriendlyName(name); });
}

// The level and the serial number pointer go to CameraControl as given; no length is passed, so
// the caller must supply a buffer of the size CameraWriteSN reads.
extern "C" CameraStatus QMC_API CameraWriteSN(CameraHandle handle, const uint8_t* sn, int level)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraWriteSN(sn, level); });
}

extern "C" CameraStatus QMC_API CameraReadSN(CameraHandle handle, uint8_t* sn, int level)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraReadSN(sn, level); });
}

// The offset is unsigned but the length is signed, so a negative length arrives at CameraControl
// still negative and is not turned into a huge count on the way.
extern "C" CameraStatus QMC_API CameraSaveUserData(CameraHandle handle, uint32_t offset, const uint8_t* data,
                                                   int length)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSaveUserData(offset, data, length); });
}

extern "C" CameraStatus QMC_API CameraLoadUserData(CameraHandle handle, uint32_t offset, uint8_t* data, int length)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraLoadUserData(offset, data, length); });
}

extern "C" CameraStatus QMC_API CameraGetFirmwareVision(CameraHandle handle, char out[32])
{
    return TextRead(handle, out, &CameraControl::FirmwareText);
}

// The device kind is handed out as its plain number, converted to int to suit the C interface.
extern "C" CameraStatus QMC_API CameraGetDeviceType(CameraHandle handle, int* type)
{
    return FieldRead(handle, type, [](CameraControl& c, int& out) { out = static_cast<int>(c.DevInfo().deviceKind); });
}

extern "C" CameraStatus QMC_API CameraGetInerfaceVersion(CameraHandle handle, char out[32])
{
    return TextRead(handle, out, &CameraControl::InterfaceVersionText);
}

// The handle is checked even though the answer is constant: a camera that is not open gives
// CAMERA_STATUS_INVALID_ARGUMENT and leaves needed unwritten.
extern "C" CameraStatus QMC_API CameraCheckFwUpdate(CameraHandle handle, int* needed)
{
    // No firmware is ever offered.
    return FieldRead(handle, needed, [](CameraControl&, int& out) { out = 0; });
}

extern "C" CameraStatus QMC_API CameraGetReconnectCount(CameraHandle handle, uint32_t* count)
{
    return FieldRead(handle, count, [](CameraControl& c, uint32_t& out) { out = c.ReconnectCount(); });
}

// Direction and duration are not checked or converted here; PulseGuide's status is the result.
extern "C" CameraStatus QMC_API CameraPulseGuide(CameraHandle handle, int direction, int duration)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.PulseGuide(direction, duration); });
}
