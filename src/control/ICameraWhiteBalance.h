#pragma once
// The camera's automatic white balance as the camera control drives it: set-up
// on opening, reloading and restarting the stream, and the settings its
// setters post for the next frame.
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

    // Posted settings, each taken at the start of the next frame.
    virtual int CWB_CameraSetWbMode(uint32_t mode) = 0; // 1 continuous, 0 manual
    // Asks for one search on the next frame (refused there in automatic mode).
    virtual int CWB_CameraSetOnceWB() = 0;

    // The frame path, once per processed frame after the exposure stage: the
    // gain pointers address the record's gain words, read and written in place.
    virtual int CWB_Process(const uint8_t* raw, const CameraFrameHead* head, uint32_t* gainR, uint32_t* gainG,
                            uint32_t* gainB, uint32_t searchMode) = 0;
};
