#pragma once
// Numbers of the settings pages: typed values into the camera's integer
// units, and values into trackbar positions.
namespace qmc::ui {

// The nearest int, saturated at the ends of int; NaN is 0.
int RoundSaturated(double v);

// v scaled by factor, saturated at the largest finite double (a typed
// number too long for a double stays the largest one, not infinity).
double ScaledSaturated(double v, double factor);

// The position of value on a trackbar of 0..steps spanning lo..hi,
// truncated and kept inside 0..steps; 0 when the span is empty.
int TrackPosition(double value, double lo, double hi, int steps);

} // namespace qmc::ui
