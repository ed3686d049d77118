// Image, lookup-table and resolution exports.
#include "api/ApiForms.h"
#include "api/CameraFields.h"
#include "control/CameraControl.h"

using qmc::api::CameraCall;
using qmc::api::AsBool;
using qmc::api::FieldRead;
using qmc::api::Image;

namespace {

// Sets and reads image processing, lookup tables, mirroring, output format and resolution on an
// open camera. Setters hand their values to CameraControl, and most getters copy a single field of
// the parameter record through FieldRead, where a null output counts as success. Getters with an
// index, a direction or two outputs run under CameraCall and do their own checks. The resolution
// getters work on a copy of the resolution, so their results do not point into camera state.
constexpr int kMirrorHorizontal = 0;
constexpr int kMirrorVertical = 1;

// The record keeps these settings unsigned while the C interface uses int; this makes the
// conversion explicit in each getter.
int AsInt(uint32_t v) { return static_cast<int>(v); }

} // namespace

extern "C" CameraStatus QMC_API CameraSetLutMode(CameraHandle handle, int mode)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetLutMode(mode); });
}

extern "C" CameraStatus QMC_API CameraGetLutMode(CameraHandle handle, int* mode)
{
    return FieldRead(handle, mode, [](CameraControl& c, int& out) { out = AsInt(Image(c).lutMode); });
}

extern "C" CameraStatus QMC_API CameraSetGamma(CameraHandle handle, int gamma)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetGamma(gamma); });
}

extern "C" CameraStatus QMC_API CameraGetGamma(CameraHandle handle, int* gamma)
{
    return FieldRead(handle, gamma, [](CameraControl& c, int& out) { out = AsInt(Image(c).gamma); });
}

extern "C" CameraStatus QMC_API CameraSetContrastLut(CameraHandle handle, int contrast)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetContrastLut(contrast); });
}

// Reads lutContrast, which is separate from the contrast field behind CameraGetContrast; the two
// settings must not be swapped.
extern "C" CameraStatus QMC_API CameraGetContrastLut(CameraHandle handle, int* contrast)
{
    return FieldRead(handle, contrast, [](CameraControl& c, int& out) { out = AsInt(Image(c).lutContrast); });
}

extern "C" CameraStatus QMC_API CameraSelectLutPreset(CameraHandle handle, int preset)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SelectLutPreset(preset); });
}

extern "C" CameraStatus QMC_API CameraGetLutPresetSel(CameraHandle handle, int* preset)
{
    return FieldRead(handle, preset, [](CameraControl& c, int& out) { out = AsInt(Image(c).lutPreset); });
}

// The table carries no length, so the caller must supply as many entries as SetCustomLut reads.
// Channel and pointer are judged there.
extern "C" CameraStatus QMC_API CameraSetCustomLut(CameraHandle handle, int channel, const uint16_t* table)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetCustomLut(channel, table); });
}

extern "C" CameraStatus QMC_API CameraGetCustomLut(CameraHandle handle, int channel, uint16_t* out)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.GetCustomLut(channel, out); });
}

// Passes the same kind of arguments as CameraGetCustomLut but asks a different CameraControl
// method, so the two need not return the same table.
extern "C" CameraStatus QMC_API CameraGetCurrentLut(CameraHandle handle, int channel, uint16_t* out)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.GetCurrentLut(channel, out); });
}

extern "C" CameraStatus QMC_API CameraSetSharpness(CameraHandle handle, int sharpness)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetSharpness(sharpness); });
}

extern "C" CameraStatus QMC_API CameraGetSharpness(CameraHandle handle, int* sharpness)
{
    return FieldRead(handle, sharpness, [](CameraControl& c, int& out) { out = AsInt(Image(c).sharpness); });
}

extern "C" CameraStatus QMC_API CameraSetSaturation(CameraHandle handle, int saturation)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetSaturation(saturation); });
}

extern "C" CameraStatus QMC_API CameraGetSaturation(CameraHandle handle, int* saturation)
{
    return FieldRead(handle, saturation, [](CameraControl& c, int& out) { out = AsInt(Image(c).saturation); });
}

extern "C" CameraStatus QMC_API CameraSetContrast(CameraHandle handle, int contrast)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetContrast(contrast); });
}

// This is the image contrast field; the contrast of the lookup table has its own getter.
extern "C" CameraStatus QMC_API CameraGetContrast(CameraHandle handle, int* contrast)
{
    return FieldRead(handle, contrast, [](CameraControl& c, int& out) { out = AsInt(Image(c).contrast); });
}

extern "C" CameraStatus QMC_API CameraSetBayerAlgMode(CameraHandle handle, int mode)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetBayerAlgMode(mode); });
}

extern "C" CameraStatus QMC_API CameraSetBayerAlgThreshold(CameraHandle handle, int threshold)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetBayerAlgThreshold(threshold); });
}

// The mode is held in the parameter record itself and not in the image settings, hence Parameter()
// where its neighbours use Image().
extern "C" CameraStatus QMC_API CameraGetBayerAlgMode(CameraHandle handle, int* mode)
{
    return FieldRead(handle, mode, [](CameraControl& c, int& out) { out = AsInt(c.Parameter().bayerMode); });
}

extern "C" CameraStatus QMC_API CameraSetIspOutFormat(CameraHandle handle, uint32_t mediaType)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetIspOutFormat(mediaType); });
}

// The media type stays unsigned from record to caller, so a value with the top bit set is not
// turned negative.
extern "C" CameraStatus QMC_API CameraGetIspOutFormat(CameraHandle handle, uint32_t* mediaType)
{
    return FieldRead(handle, mediaType, [](CameraControl& c, uint32_t& out) { out = Image(c).outputMediaType; });
}

// The direction is passed on unchecked and only the switch is reduced to bool, so SetMirror
// decides what happens to an unknown direction.
extern "C" CameraStatus QMC_API CameraSetMirror(CameraHandle handle, int direction, int on)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetMirror(direction, on != 0); });
}

extern "C" CameraStatus QMC_API CameraGetMirror(CameraHandle handle, int direction, int* on)
{
    return CameraCall(handle, [&](CameraControl& c) {
        // The direction is checked before the output pointer: direction 2 fails even when on is
        // null, while 0 or 1 with a null on succeeds and writes nothing.
        if (direction != kMirrorHorizontal && direction != kMirrorVertical)
            return CAMERA_STATUS_INVALID_ARGUMENT;
        // Direction 0 reads mirrorH and 1 reads mirrorV. After the check above, the second branch
        // can only mean vertical.
        if (on)
            *on = AsBool(direction == kMirrorHorizontal ? Image(c).mirrorH : Image(c).mirrorV);
        return CAMERA_STATUS_SUCCESS;
    });
}

extern "C" CameraStatus QMC_API CameraSetMonochrome(CameraHandle handle, int on)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetMonochrome(on != 0); });
}

extern "C" CameraStatus QMC_API CameraGetMonochrome(CameraHandle handle, int* on)
{
    return FieldRead(handle, on, [](CameraControl& c, int& out) { out = AsBool(Image(c).monochrome); });
}

extern "C" CameraStatus QMC_API CameraSetBlackLevel(CameraHandle handle, int level)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.CameraSetBlackLevel(level); });
}

extern "C" CameraStatus QMC_API CameraGetBlackLevel(CameraHandle handle, int* level)
{
    return FieldRead(handle, level, [](CameraControl& c, int& out) { out = AsInt(Image(c).blackLevel); });
}

extern "C" CameraStatus QMC_API CameraSetFrameSpeed(CameraHandle handle, int speed)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetFrameSpeed(speed); });
}

extern "C" CameraStatus QMC_API CameraGetFrameSpeed(CameraHandle handle, int* speed)
{
    return FieldRead(handle, speed, [](CameraControl& c, int& out) { out = AsInt(Image(c).frameSpeed); });
}

extern "C" CameraStatus QMC_API CameraSetResolution(CameraHandle handle, int index)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetResolution(index); });
}

// Gives the stored index, not a size; CameraGetCurResolution returns the full description.
extern "C" CameraStatus QMC_API CameraGetResolution(CameraHandle handle, int* index)
{
    return FieldRead(handle, index, [](CameraControl& c, int& out) { out = AsInt(Image(c).resolutionIndex); });
}

// The structure is passed by non-const pointer, so callers should not assume that it comes back
// unchanged.
extern "C" CameraStatus QMC_API CameraSetResolutionEx(CameraHandle handle, CameraResolution* res)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetResolutionEx(res); });
}

// Looks up one resolution by index, using this camera's own capability data.
extern "C" CameraStatus QMC_API CameraGetResolutionEx(CameraHandle handle, int index, CameraResolution* out)
{
    return CameraCall(handle, [&](CameraControl& c) {
        // The lookup fills a zeroed local first, so a failed lookup cannot leave the caller's
        // structure half written.
        CameraResolution res{};
        const int r = c.GetResolutionByIndex(index, &res, &c.Capability());
        // Copied out only on success. The status is returned even when out is null, so a caller
        // can test whether an index is valid without supplying a structure.
        if (r == CAMERA_STATUS_SUCCESS && out)
            *out = res;
        return r;
    });
}

// With a null out the resolution is not read at all, since FieldRead returns before running the
// lambda.
extern "C" CameraStatus QMC_API CameraGetCurResolution(CameraHandle handle, CameraResolution* out)
{
    return FieldRead(handle, out, [](CameraControl& c, CameraResolution& res) { res = c.ReadCurResolution(); });
}

extern "C" CameraStatus QMC_API CameraGetOutImageSize(CameraHandle handle, int* width, int* height)
{
    return CameraCall(handle, [&](CameraControl& c) {
        // One read serves both outputs, so width and height come from the same resolution even if
        // it is changed during the call.
        const CameraResolution res = c.ReadCurResolution();
        // A resize width of 0 means no resizing, and the plain width applies. With width 1280, a
        // resizeWidth of 640 gives 640 and a resizeWidth of 0 gives 1280.
        if (width)
            *width = AsInt(res.resizeWidth != 0 ? res.resizeWidth : res.width);
        // Decided separately from the width, so an image resized in one direction only still
        // reports the right size in the other.
        if (height)
            *height = AsInt(res.resizeHeight != 0 ? res.resizeHeight : res.height);
        return CAMERA_STATUS_SUCCESS;
    });
}
