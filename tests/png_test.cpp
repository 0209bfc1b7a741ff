// Our PNG writer and reader: what one writes the other reads back unchanged, and files
// that cannot be trusted are refused.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/shared/png_writer.h"
#include "png_reader.h"
#include "test_support.h"

namespace fs = std::filesystem;

// The second read reuses the image and error of the first, so ReadPng has to replace the flag, the
// size and the pixels that the colour picture left there.
TEST(Png, RgbAndIndexedPicturesComeBackAsWritten) {
    const fs::path directory = FreshTestDirectory();
    std::vector<uint32_t> rgb(7 * 3);
    // Opaque and all different: the last of the 21 pixels adds 20 * 0x0B1D2F = 0xDE47AC, still
    // below the alpha byte. A pixel out of place would show.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x0B1D2F);
    ASSERT_TRUE(WritePngRgb((directory / "rgb.png").string(), rgb.data(), 7, 3));
    PngImage image;
    std::string error;
    ASSERT_TRUE(ReadPng((directory / "rgb.png").string(), image, error)) << error;
    EXPECT_FALSE(image.indexed);
    EXPECT_EQ(image.width, 7);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.pixels, rgb);

    const uint32_t palette[3] = {0xFF000000u, 0xFFAA5500u, 0xFFFFFFFFu};
    const std::vector<uint8_t> indices = {0, 1, 2, 2, 1, 0};
    ASSERT_TRUE(WritePngIndexed((directory / "indexed.png").string(), indices.data(), 2, 3, palette, 3));
    ASSERT_TRUE(ReadPng((directory / "indexed.png").string(), image, error)) << error;
    EXPECT_TRUE(image.indexed);
    EXPECT_EQ(image.indices, indices);
    EXPECT_EQ(image.palette, std::vector<uint32_t>(palette, palette + 3));
    // The reader fills the pixels of an indexed picture too: index 1 becomes 0xFFAA5500.
    EXPECT_EQ(image.pixels[1], palette[1]);
    fs::remove_all(directory);
}

TEST(Png, DamagedOrUnwritableFilesFail) {
    const fs::path directory = FreshTestDirectory();
    const uint32_t pixel = 0xFF123456u;
    // Cleared first, so that an ENOENT left by an earlier call cannot pass for this one's.
    errno = 0;
    EXPECT_FALSE(WritePngRgb((directory / "no" / "such.png").string(), &pixel, 1, 1));
    EXPECT_EQ(errno, ENOENT);

    ASSERT_TRUE(WritePngRgb((directory / "one.png").string(), &pixel, 1, 1));
    std::string bytes;
    {
        std::ifstream in(directory / "one.png", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A PNG starts with 8 signature bytes and a 25-byte header chunk. Byte 20 is in the header's
    // height, which its CRC covers; a cut at 40 leaves 7 bytes of the next chunk, less than its
    // length and type.
    const struct {
        const char* why;
        size_t at;  // a byte flipped, or the file cut there when flip is false
        bool flip;
    } cases[] = {
        {"signature", 1, true},
        {"header CRC", 20, true},
        {"picture data", 45, true},
        {"cut inside a chunk", 40, false},
    };
    for (const auto& c : cases) {
        std::string damaged = c.flip ? bytes : bytes.substr(0, c.at);
        if (c.flip) damaged[c.at] = static_cast<char>(damaged[c.at] ^ 0x40);
        // The unnamed stream is closed at the end of this statement, so the bytes are on disk
        // before ReadPng opens the file.
        std::ofstream(directory / "bad.png", std::ios::binary) << damaged;
        PngImage image;
        std::string error;
        EXPECT_FALSE(ReadPng((directory / "bad.png").string(), image, error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
    }
    fs::remove_all(directory);
}
