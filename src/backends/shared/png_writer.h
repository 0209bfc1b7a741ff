// PNG files written by us with zlib's deflate: the screen on F12 and in test shots, and the
// game's pictures as the picture tool unpacks them. Kept apart from the rest of the platform
// code so that a build without zlib can leave this one file out.
#pragma once

#include <cstdint>
#include <string>

// A picture of 0xAARRGGBB pixels, row by row, written as 8-bit RGB (alpha is dropped).
// False when the file cannot be written; errno tells why.
bool WritePngRgb(const std::string& path, const uint32_t* pixels, int width, int height);
// A picture of colour indices, row by row, written as an 8-bit indexed PNG with the given
// 0xAARRGGBB palette of 1 to 256 colours.
bool WritePngIndexed(const std::string& path, const uint8_t* indices, int width, int height,
                     const uint32_t* palette, int colours);
// The surface (or, before graphics, the text screen) as a 640 x 350 PNG.
bool SaveScreenPng(const std::string& path);
