#pragma once
// What the field-read exports copy out of a camera.
#include "control/CameraControl.h"

namespace qmc::api {

inline const CameraImageSettings& Image(CameraControl& c) { return c.Parameter().image; }

} // namespace qmc::api
