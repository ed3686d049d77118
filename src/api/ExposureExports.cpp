// Exposure and white-balance exports.
#include "api/ApiForms.h"
#include "api/CameraFields.h"
#include "control/CameraControl.h"

using qmc::api::CameraCall;
using qmc::api::AsBool;
using qmc::api::FieldRead;
using qmc::api::Image;

namespace {

// Sets and reads exposure, gain, anti-flicker and white balance on an open camera. Setters go
// through CameraCall to a CameraControl method that judges the values. Simple getters go through
// FieldRead and copy one field of the camera's current parameters, while getters with several
// outputs or a computed result use CameraCall and handle null pointers themselves or leave them to
// CameraControl. White-balance gains are stored in units of 1/128 and leave CameraGetGain as
// percent.
constexpr uint32_t kGainUnity = 128; // record gains: 128 = 1.0
constexpr uint32_t kPercentUnity = 100;
constexpr int kGainShift = 7;        // record gain x 100 >> 7 = percent


} // namespace

// Keeps the shift equal to a division by unity gain. A stored 128 gives 128 * 100 >> 7 = 100
// percent, and 200 gives 20000 >> 7 = 156, the fraction being dropped. Changing one constant
// without the other would scale the reported gains wrongly, so the build fails instead.
static_assert(kGainUnity == 1u << kGainShift);

// Any nonzero value, negative ones included, counts as on; the other switches in this group are
// reduced to bool the same way.
extern "C" CameraStatus QMC_API CameraSetAeState(CameraHandle handle, int on)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetAeState(on != 0); });
}

// A null output still returns success once the handle is accepted, because FieldRead treats it as
// nothing to do. The stored flag is reduced to 0 or 1.
extern "C" CameraStatus QMC_API CameraGetAeState(CameraHandle handle, int* on)
{
    return FieldRead(handle, on, [](CameraControl& c, int& out) { out = AsBool(Image(c).aeOn); });
}

extern "C" CameraStatus QMC_API CameraSetAeTarget(CameraHandle handle, int target)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetAeTarget(target); });
}

// The output is 16 bits wide although the setter takes an int, so the caller must pass a uint16_t
// and not the address of an int.
extern "C" CameraStatus QMC_API CameraGetAeTarget(CameraHandle handle, uint16_t* target)
{
    return FieldRead(handle, target, [](CameraControl& c, uint16_t& out) { out = Image(c).aeTarget; });
}

extern "C" CameraStatus QMC_API CameraSetAnalogGain(CameraHandle handle, int gain)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSetAnalogGain(gain); });
}

// Uses CameraCall and not FieldRead, so a null gain is passed to CameraControl and its status
// decides the result.
extern "C" CameraStatus QMC_API CameraGetAnalogGain(CameraHandle handle, int* gain)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraGetAnalogGain(gain); });
}

extern "C" CameraStatus QMC_API CameraSetExposureTime(CameraHandle handle, double us)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSetExposureTime(us); });
}

extern "C" CameraStatus QMC_API CameraGetExposureTime(CameraHandle handle, double* us)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraGetExposureTime(us); });
}

extern "C" CameraStatus QMC_API CameraGetExposureLineTime(CameraHandle handle, double* us)
{
    return CameraCall(handle, [&](CameraControl& c) {
        // A null output is a failure here, where the FieldRead getters report success. The test
        // also keeps the null pointer from reaching GetExposureLineTime.
        return us ? c.GetExposureLineTime(us) : CAMERA_STATUS_FAILED;
    });
}

extern "C" CameraStatus QMC_API CameraGetFrameTime(CameraHandle handle, double* us)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraGetFrameTime(us); });
}

extern "C" CameraStatus QMC_API CameraSetAeWindow(CameraHandle handle, int left, int top, int width, int height)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetAeWindow(left, top, width, height); });
}

extern "C" CameraStatus QMC_API CameraGetAeWindow(CameraHandle handle, int* left, int* top, int* width, int* height)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.GetAeWindow(left, top, width, height); });
}

extern "C" CameraStatus QMC_API CameraSetAeWinVisible(CameraHandle handle, int visible)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetAeWinVisible(visible != 0); });
}

// The window's visibility flag sits directly in the parameter record, outside the image settings
// that Image() returns.
extern "C" CameraStatus QMC_API CameraGetAeWinVisible(CameraHandle handle, int* visible)
{
    return FieldRead(handle, visible, [](CameraControl& c, int& out) { out = AsBool(c.Parameter().m_bAeWinVisible); });
}

extern "C" CameraStatus QMC_API CameraSetAntiFlick(CameraHandle handle, int on)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetAntiFlick(on != 0); });
}

extern "C" CameraStatus QMC_API CameraGetAntiFlick(CameraHandle handle, int* on)
{
    return FieldRead(handle, on, [](CameraControl& c, int& out) { out = AsBool(Image(c).antiFlicker); });
}

extern "C" CameraStatus QMC_API CameraSetLightFrequency(CameraHandle handle, int frequency)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetLightFrequency(frequency); });
}

extern "C" CameraStatus QMC_API CameraGetLightFrequency(CameraHandle handle, int* frequency)
{
    return FieldRead(handle, frequency,
                     [](CameraControl& c, int& out) { out = static_cast<int>(Image(c).lightFrequency); });
}

extern "C" CameraStatus QMC_API CameraSetAeExposureMode(CameraHandle handle, int mode)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetAeExposureMode(mode); });
}

extern "C" CameraStatus QMC_API CameraGetAeExposureMode(CameraHandle handle, int* mode)
{
    return FieldRead(handle, mode, [](CameraControl& c, int& out) { out = static_cast<int>(Image(c).aeExposureMode); });
}

extern "C" CameraStatus QMC_API CameraSetAeExposureRange(CameraHandle handle, double minUs, double maxUs)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetAeExposureRange(minUs, maxUs); });
}

// Both pointers go to CameraControl untested, unlike the gain range getter below, which reads the
// fields itself.
extern "C" CameraStatus QMC_API CameraGetAeExposureRange(CameraHandle handle, double* minUs, double* maxUs)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.GetAeExposureRange(minUs, maxUs); });
}

extern "C" CameraStatus QMC_API CameraSetAeAnalogGainRange(CameraHandle handle, int minGain, int maxGain)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetAeAnalogGainRange(minGain, maxGain); });
}

extern "C" CameraStatus QMC_API CameraGetAeAnalogGainRange(CameraHandle handle, int* minGain, int* maxGain)
{
    return CameraCall(handle, [&](CameraControl& c) {
        // Each limit is optional by itself, so a caller may ask for one and pass null for the
        // other; with both null the call still succeeds.
        if (minGain)
            *minGain = static_cast<int>(Image(c).aeGainMin);
        if (maxGain)
            *maxGain = static_cast<int>(Image(c).aeGainMax);
        return CAMERA_STATUS_SUCCESS;
    });
}

// Zero selects manual mode and any other value automatic.
extern "C" CameraStatus QMC_API CameraSetWbMode(CameraHandle handle, int automatic)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetWbMode(automatic != 0); });
}

extern "C" CameraStatus QMC_API CameraGetWbMode(CameraHandle handle, int* automatic)
{
    return FieldRead(handle, automatic, [](CameraControl& c, int& out) { out = AsBool(Image(c).awbOn); });
}

// The three gains are forwarded without conversion here; the scaling between percent and stored
// units appears only on the read side of this file.
extern "C" CameraStatus QMC_API CameraSetGain(CameraHandle handle, int r, int g, int b)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetGain(r, g, b); });
}

// Reports the stored gains in percent, in the order r, g, b, which matches wbGain[0] to wbGain[2].
// The multiplication is done before the shift; shifting first would turn every gain below 128 into
// 0.
extern "C" CameraStatus QMC_API CameraGetGain(CameraHandle handle, uint16_t* r, uint16_t* g, uint16_t* b)
{
    return CameraCall(handle, [&](CameraControl& c) {
        // Gathering the pointers in an array lets one loop pair each output with the gain of the
        // same index.
        uint16_t* out[] = {r, g, b};
        // Nothing is written when r is null; g and b only when given.
        for (int i = 0; r && i < 3; ++i)
            if (out[i])
                *out[i] = static_cast<uint16_t>(Image(c).wbGain[i] * kPercentUnity >> kGainShift);
        // Success is returned even when r was null and nothing was written, so the status does not
        // tell the caller whether values arrived.
        return CAMERA_STATUS_SUCCESS;
    });
}

extern "C" CameraStatus QMC_API CameraSetOnceWB(CameraHandle handle)
{
    return CameraCall(handle, [](CameraControl& c) { return c.SetOnceWB(); });
}

extern "C" CameraStatus QMC_API CameraSetWbWindow(CameraHandle handle, int left, int top, int width, int height)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetWbWindow(left, top, width, height); });
}

extern "C" CameraStatus QMC_API CameraGetWbWindow(CameraHandle handle, int* left, int* top, int* width, int* height)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.GetWbWindow(left, top, width, height); });
}

extern "C" CameraStatus QMC_API CameraSetWbWinVisible(CameraHandle handle, int visible)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetWbWinVisible(visible != 0); });
}

// Read from the parameter record itself, like the exposure window's flag, and normalised to 0 or
// 1.
extern "C" CameraStatus QMC_API CameraGetWbWinVisible(CameraHandle handle, int* visible)
{
    return FieldRead(handle, visible, [](CameraControl& c, int& out) { out = AsBool(c.Parameter().m_bWbWinVisible); });
}
