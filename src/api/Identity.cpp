// Identity exports.
#include "api/ApiForms.h"

#include <cstring>

namespace {
constexpr char kLibraryVersion[] = "V1.6.2.1";
static_assert(sizeof(kLibraryVersion) <= 32);
} // namespace

extern "C" CameraStatus QMC_API CameraSdkGetVersionString(char out[32])
{
    if (out)
        std::memcpy(out, kLibraryVersion, sizeof(kLibraryVersion));
    return CAMERA_STATUS_SUCCESS;
}
