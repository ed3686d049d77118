// Saving exports.
#include "api/ApiForms.h"
#include "output/ImageFile.h"

// The writers need nothing of the camera: any image with its head can be saved.
extern "C" CameraStatus QMC_API CameraSaveImage(CameraHandle handle, const char* fileBase, uint8_t* image,
                                                CameraFrameHead* head, int fileType, int quality)
{
    if (!handle)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    return qmc::api::Guarded([&] { return qmc::SaveImageFile(fileBase, image, head, fileType, quality); });
}
