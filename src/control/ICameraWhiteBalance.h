#pragma once
// The camera's automatic white balance as the camera control drives it when
// it opens, reloads and restarts the stream.
#include "QMCamera.h"

#include <cstdint>

class ICameraWhiteBalance {
public:
    static constexpr int kGainLimitWords = 6; // R min, R max, G min, G max, B min, B max

    virtual ~ICameraWhiteBalance() = default;

    // (Re)starts the object from the white-balance part of the image
    // settings, the capability's gain limits (percent) and the two flags.
    virtual int CWB_Init(const CameraImageSettings& settings, const uint32_t (&gainLimits)[kGainLimitWords],
                         uint32_t continuousAvailable, uint32_t oneShotAvailable) = 0;
    // Posts the measuring window in raw-frame pixels.
    virtual int CWB_CameraSetWbWindow(int left, int top, int width, int height) = 0;
};
