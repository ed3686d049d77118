/*
 * Draws a text into the caller's image in two stages: the font renders it into a box-sized mask,
 * and the marked mask cells are then painted in one colour. Arguments, image head, font and mask
 * are checked in turn before the first pixel is put, so an early return leaves the image as it
 * was.
 */
#include "output/ImageText.h"

#include "output/CMakeFont.h"
#include "output/ImageOverlay.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace qmc {
namespace {

// The whole text converted, then cut: a longer text is shortened, not lost.
std::wstring FromAnsi(const char* text)
{
    // With length -1 the count includes the terminator: 0 means the conversion failed and 1 an
    // empty text, and both give an empty string.
    const int chars = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (chars <= 1)
        return {};
    std::wstring wide(size_t(chars), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), chars);
    // Drops the terminator, then cuts: 300 characters give chars = 301 and keep 259, while 5 give
    // chars = 6 and keep 5.
    wide.resize(std::min<size_t>(size_t(chars) - 1, kMaxTextChars));
    return wide;
}

} // namespace

int DrawImageText(uint8_t* image, const CameraFrameHead* head, const TextRequest& request)
{
    if (!image || !head || !request.fontName || !request.text)
        return CAMERA_STATUS_INVALID_ARGUMENT;
    PixelPainter painter;
    if (const int status = painter.Init(image, *head); status != CAMERA_STATUS_SUCCESS)
        return status;
    const std::wstring face = FromAnsi(request.fontName);
    const std::wstring text = FromAnsi(request.text);

    CMakeFont font;
    uint8_t* mask = nullptr;
    if (font.InitFont(face.c_str(), request.fontWidth, request.fontHeight) != 0 ||
        font.RenderText(text.c_str(), &mask, request.boxWidth, request.boxHeight) != 0)
        return CAMERA_STATUS_FAILED;
    painter.SetColour(request.colour);
    for (int r = 0; r < request.boxHeight; ++r)
        for (int c = 0; c < request.boxWidth; ++c)
            if (mask[size_t(r) * size_t(request.boxWidth) + size_t(c)])
                painter.Put(int64_t(request.x) + c, int64_t(request.y) + r);
    return CAMERA_STATUS_SUCCESS;
}

} // namespace qmc
