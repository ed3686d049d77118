#pragma once
// Builders of the 4096-entry tone curves: the dynamic curve from gamma and
// LUT contrast, and the three-segment curve the presets are made of. All
// arithmetic is in double precision; each result is clamped to [0, 4095] and
// truncated into its entry.

#include "imaging/CameraISP.h"

// Gamma x 100 and LUT contrast x 100; 100 and 100 give the identity.
void BuildGammaCurve(IspLut& table, int gamma, int lutContrast);

// Three segments joined at input levels x1 and x2: a power a up to (x1, y1),
// a power b up to (x2, max(y1, y2)), then a power c towards white.
int BuildToneCurve(IspLut& table, int x1, int x2, double a, double b, double c, double y1, double y2);

void FillIdentity(IspLut& table);
