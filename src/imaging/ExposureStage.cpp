/*
 * Feeds one frame and the current white-balance gains to the exposure control, then sends the
 * sensor only what differs from the values in the frame's head.
 */
#include "imaging/ExposureStage.h"

int RunExposureStage(ICameraExposure& exposure, ExposureSensor& sensor, const CameraFrameHead& head,
                     const uint8_t* image, uint32_t meteringMode, CameraImageSettings& settings)
{
    exposure.SetChannelGains(settings.wbGain[0], settings.wbGain[1], settings.wbGain[2]);
    uint32_t lines = 0;
    exposure.CE_Process(&head, image, meteringMode, &lines, &settings.analogGain);
    settings.exposureUs = lines * head.lineTimeUs;
    if (!exposure.CE_AeOn())
        return 0;
    int result = 0;
    if (lines != CameraExposure::FrameLines(head))
        result = sensor.SetExposureLines(lines);
    // Runs even after a failed lines call; if both calls fail, the gain's status is returned.
    if (settings.analogGain != head.analogGain) {
        const int r = sensor.SetAnalogGain(settings.analogGain);
        if (r != 0)
            result = r;
    }
    return result;
}
