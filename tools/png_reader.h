// A small PNG reader for the tools and tests: indexed pictures of 1, 2, 4 or 8 bits (the
// game's picture sources) and 8-bit RGB or RGBA (the screenshots the game writes), not
// interlaced.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
    int width = 0, height = 0;
    bool indexed = false;
    std::vector<uint32_t> palette;  // 0xAARRGGBB, indexed pictures only
    std::vector<uint8_t> indices;   // one per pixel, row by row, indexed pictures only
    std::vector<uint32_t> pixels;   // 0xAARRGGBB, one per pixel, row by row, always
};

// Reads the file into image; on failure returns false with the reason in error.
bool ReadPng(const std::string& path, PngImage& image, std::string& error);
