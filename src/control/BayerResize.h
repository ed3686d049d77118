#pragma once
// The software resize of a raw frame: 2x2 cells are resized as units, so a
// Bayer pattern keeps its colour order.
#include <cstdint>

namespace qmc {

// Resizes src (W x H samples) into dst (w x h samples, stride w). Only
// 2 x (w/2) columns and 2 x (h/2) rows are written; nothing when h < 2.
void BayerResize(const uint8_t* src, uint32_t W, uint32_t H, uint8_t* dst, uint32_t w, uint32_t h);
void BayerResize(const uint16_t* src, uint32_t W, uint32_t H, uint16_t* dst, uint32_t w, uint32_t h);

} // namespace qmc
