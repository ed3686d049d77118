#pragma once
// Reads back the files the writers made, with the same static libraries
// that wrote them.

#include <cstdint>
#include <string>
#include <vector>

struct DecodedImage {
    bool ok = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 0; // 1 grey, 3 RGB: as the file stores it
    std::vector<std::uint8_t> pixels;

    const std::uint8_t* At(std::uint32_t x, std::uint32_t y) const { return &pixels[(y * width + x) * channels]; }
};

DecodedImage DecodePng(const std::string& path);
DecodedImage DecodeJpeg(const std::string& path);

// The pixels of a BMP file as stored (B, G, R[, A] or grey), top row first;
// channels is bits per pixel / 8.
DecodedImage DecodeBmp(const std::string& path);

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
