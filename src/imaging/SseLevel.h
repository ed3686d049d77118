#pragma once
// The processor's SSE level from its feature flags (cpuid leaf 1): 0 none,
// 1 SSE, 2 SSE2, 3 SSE3, 5 SSE4.1, 6 SSE4.2; each level needs all lower ones
// and 4 is never produced.

int DetectSseLevel();
