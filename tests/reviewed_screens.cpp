/*
 * Saves the drawn surface as a PNG and checks such a shot against a reference picture of the same
 * name. With ZANTEL_WRITE_SCREENS set to 1 or to the folder's name, the shot replaces the
 * reference and nothing is compared.
 */
#include "reviewed_screens.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "backends/shared/png_writer.h"
#include "frame/frame.h"
#include "platform/platform.h"
#include "png_reader.h"

namespace fs = std::filesystem;

bool SaveSurfaceInGameColours(const fs::path& path) {
    // The palette stays changed after the save.
    for (int colour = 0; colour < 16; ++colour)
        SetPaletteEntry(colour, gamePalette[colour].red, gamePalette[colour].green, gamePalette[colour].blue);
    return SaveScreenPng(path.string());
}

void ExpectScreenAsReviewed(const fs::path& shot, const std::string& folder, const std::string& name,
                            const fs::path& keepIn) {
    SCOPED_TRACE(folder + "/" + name + ".png");
    const fs::path references = fs::path(ZANTEL_SOURCE_DIR) / "tests" / "screens" / folder;
    const fs::path reference = references / (name + ".png");
    const char* const write = std::getenv("ZANTEL_WRITE_SCREENS");
    if (write != nullptr && (std::string(write) == "1" || write == folder)) {
        fs::create_directories(references);
        fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
        return;
    }
    PngImage taken, expected;
    std::string error;
    ASSERT_TRUE(ReadPng(shot.string(), taken, error)) << error;
    ASSERT_TRUE(ReadPng(reference.string(), expected, error)) << error;
    // The loop below indexes both pictures with one counter, so unequal sizes must stop here.
    ASSERT_EQ(taken.pixels.size(), expected.pixels.size());
    size_t differing = 0, first = 0;
    // Walking backwards leaves the lowest differing index in `first`. An index of screenWidth + 5
    // is reported as (5, 1).
    for (size_t i = taken.pixels.size(); i-- > 0;)
        if (taken.pixels[i] != expected.pixels[i]) ++differing, first = i;
    if (differing == 0) return;
    const fs::path kept = keepIn / "screens-differing" / folder;
    fs::create_directories(kept);
    fs::copy_file(shot, kept / (name + ".png"), fs::copy_options::overwrite_existing);
    ADD_FAILURE() << differing << " pixels differ, the first at (" << first % screenWidth << ", "
                  << first / screenWidth << "); the shot is kept in " << kept.string();
}
