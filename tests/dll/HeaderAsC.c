/* The public header compiled as C: records are filled through their field
 * names here and checked against the layout offsets from C++. */
#include "QMCamera.h"

void FillRecordsFromC(CameraFrameHead* head, CameraResolution* res, CameraImageSettings* settings)
{
    head->width = 1;
    head->mediaType = 2;
    head->exposureUs = 3.0;
    head->analogGain = 4;
    res->index = 5;
    res->width = 6;
    res->resizeHeight = 7;
    settings->exposureUs = 8.0;
    settings->wbGain[2] = 9;
    settings->colorMatrix[8] = 10;
    settings->blackLevel = 11;
}
