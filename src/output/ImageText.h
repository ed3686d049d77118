#pragma once
// Text rendered with a font into an image buffer, behind CameraDrawText.

#include "QMCamera.h"

#include <cstdint>

namespace qmc {

// Characters of the font name and the text that are taken.
constexpr int kMaxTextChars = 259;

struct TextRequest {
    const char* fontName = nullptr; // ANSI
    int fontWidth = 0, fontHeight = 0;
    const char* text = nullptr;     // ANSI
    int x = 0, y = 0;               // top-left of the box in the image
    int boxWidth = 0, boxHeight = 0;
    uint32_t colour = 0;            // COLORREF
};

// 0; -6 for a null pointer or a head whose byte size cannot hold its image;
// -4 for a format other than RGB8, BGR8, RGBA8 and BGRA8; -1 when the font or
// the mask cannot be made. Nothing is drawn on a failure.
int DrawImageText(uint8_t* image, const CameraFrameHead* head, const TextRequest& request);

} // namespace qmc
