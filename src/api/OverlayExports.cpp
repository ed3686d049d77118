// Cross-line, image-overlay and text exports.
#include "api/ApiForms.h"
#include "control/CameraControl.h"
#include "output/ImageText.h"

using qmc::api::AsBool;
using qmc::api::CameraCall;

// Draws cross lines, overlays and text into images and reads the cross-line settings back. The
// cross-line and overlay exports act on an open camera through CameraCall, whereas text drawing
// works on the caller's image alone.
extern "C" CameraStatus QMC_API CameraSetCrossLine(CameraHandle handle, int index, int x, int y, uint32_t color,
                                                   int visible)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.SetCrossLine(index, x, y, color, visible); });
}

extern "C" CameraStatus QMC_API CameraGetCrossLine(CameraHandle handle, int index, int* x, int* y, uint32_t* color,
                                                   int* visible)
{
    return CameraCall(handle, [&](CameraControl& c) {
        // Valid indexes run from 0 to CAMERA_CROSS_LINE_COUNT - 1. The check must come before the
        // array is indexed below.
        if (index < 0 || index >= CAMERA_CROSS_LINE_COUNT)
            return CAMERA_STATUS_INVALID_ARGUMENT;
        // Held until the last field is copied, because line refers to the live record and is not a
        // copy.
        std::lock_guard api(c.ApiMutex());
        const CameraCrossLine& line = c.Parameter().m_CrossLine[index];
        if (x)
            *x = line.x;
        if (y)
            *y = line.y;
        if (color)
            *color = line.color;
        // Reported as 0 or 1 whatever nonzero value is stored.
        if (visible)
            *visible = AsBool(line.visible);
        return CAMERA_STATUS_SUCCESS;
    });
}

extern "C" CameraStatus QMC_API CameraImageOverlay(CameraHandle handle, uint8_t* image, CameraFrameHead* head)
{
    return CameraCall(handle, [&](CameraControl& c) { return c.ImageOverlay(image, head); });
}

// Needs no camera: the text goes into any image with its head.
extern "C" CameraStatus QMC_API CameraDrawText(uint8_t* image, CameraFrameHead* head, const char* fontName,
                                               int fontWidth, int fontHeight, const char* text, int x, int y,
                                               int boxWidth, int boxHeight, uint32_t color, uint32_t /*unused*/)
{
    // Filled by position, so the order must follow the members of TextRequest; two swapped int
    // arguments would still compile.
    const qmc::TextRequest request{fontName, fontWidth, fontHeight, text, x, y, boxWidth, boxHeight, color};
    // ManagerCall serves only as the exception guard here; the camera manager is not touched.
    return qmc::api::ManagerCall([&] { return qmc::DrawImageText(image, head, request); });
}
