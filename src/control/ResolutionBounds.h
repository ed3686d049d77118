#pragma once
// What a resolution record may ask of the sensor: shared by the resolution
// setter and the check of records read from parameter files.
#include "QMCamera.h"

namespace qmc {

// A software resize (0 x 0: none) that the pipeline can deliver: both sizes
// within the sensor's limits, a width of whole groups of four, an even
// height. A size that rounding made 0 is refused as well.
bool ResizeFits(const CameraResolution& res, const SensorCapability& sensor);

// The whole record, already rounded: skip or binning mode allowed, crop
// equal to output times the mode's scale, sizes within the limits, the crop
// window on the sensor, and its resize.
bool ResolutionFits(const CameraResolution& res, const SensorCapability& sensor);

} // namespace qmc
