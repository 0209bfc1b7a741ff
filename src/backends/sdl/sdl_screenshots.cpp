// Names for the screenshots the window saves.
#include "backends/sdl/sdl_screenshots.h"

#include <cstdio>
#include <filesystem>

std::string ScreenshotName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "zantel-%04d.png", number);
    return name;
}

int FirstFreeScreenshotNumber(const std::string& directory) {
    int number = 1;
    for (;; ++number) {
        // Any entry takes the name, even a link to nowhere: a screenshot never writes
        // through a link.
        std::error_code error;
        const auto status =
            std::filesystem::symlink_status(std::filesystem::path(directory) / ScreenshotName(number), error);
        if (!std::filesystem::exists(status)) return number;
    }
}
