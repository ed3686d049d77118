// Saving exports.
#include "api/ApiForms.h"
#include "output/ImageFile.h"

// The writers need nothing of the camera: any image with its head can be saved.
extern "C" CameraStatus QMC_API CameraSaveImage(CameraHandle handle, const char* fileBase, uint8_t* image,
                                                CameraFrameHead* head, int fileType, int quality)
{
    return qmc::api::CameraCall(handle, [&](CameraControl&) {
        return qmc::SaveImageFile(fileBase, image, head, fileType, quality);
    });
}
