// Set-up shared by the tests: a directory of each test's own, mouse readings to compare, and
// picture files made to measure in the game's planar layout.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

// Makes an empty directory named after the running test and this process (ctest runs tests
// side by side, each in a process of its own) and returns it.
inline std::filesystem::path FreshTestDirectory() {
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("zantel-") + test.test_suite_name() + "-" + test.name() + "-" +
                       std::to_string(::getpid());
    std::replace(name.begin(), name.end(), '/', '-');  // parameterised names hold slashes
    const std::filesystem::path directory = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    return directory;
}

// Runs each test in a fresh directory, the working directory while the test runs, so the files
// the game reads and writes there start out absent. A fixture with more set-up calls
// InFreshDirectory::SetUp first, and InFreshDirectory::TearDown last in its own tear-down.
class InFreshDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        home = std::filesystem::current_path();
        directory = FreshTestDirectory();
        std::filesystem::current_path(directory);
    }
    void TearDown() override {
        std::filesystem::current_path(home);
        std::filesystem::remove_all(directory);
    }

    std::filesystem::path home, directory;  // where the test started, and its own
};

// A mouse reading, compared whole and shown as {buttons, x, y} when a check fails.
struct MouseReading {
    int16_t buttons, x, y;
    bool operator==(const MouseReading&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const MouseReading& r) {
    return out << "{" << r.buttons << ", " << r.x << ", " << r.y << "}";
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A picture in the planar layout: width - 1 and height - 1 (two bytes each, low byte first),
// then for each row its four bit-plane rows, plane 3 first, the leftmost pixel in the high bit.
// colourOf(x, y) gives each pixel's colour.
template <typename ColourOf>
std::vector<uint8_t> PlanarPicture(int width, int height, ColourOf colourOf) {
    const int rowBytes = (width + 7) / 8;
    std::vector<uint8_t> picture = {static_cast<uint8_t>(width - 1), static_cast<uint8_t>((width - 1) >> 8),
                                    static_cast<uint8_t>(height - 1),
                                    static_cast<uint8_t>((height - 1) >> 8)};
    for (int y = 0; y < height; ++y)
        for (int plane = 3; plane >= 0; --plane) {
            std::vector<uint8_t> bits(static_cast<size_t>(rowBytes), 0);
            for (int x = 0; x < width; ++x)
                if (colourOf(x, y) >> plane & 1) bits[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            picture.insert(picture.end(), bits.begin(), bits.end());
        }
    return picture;
}

// Adds one block of a picture file: the length it announces (two bytes, low byte first), then
// the picture.
inline void AddBlock(std::vector<uint8_t>& file, const std::vector<uint8_t>& picture, size_t announced) {
    file.push_back(static_cast<uint8_t>(announced));
    file.push_back(static_cast<uint8_t>(announced >> 8));
    file.insert(file.end(), picture.begin(), picture.end());
}
inline void AddBlock(std::vector<uint8_t>& file, const std::vector<uint8_t>& picture) {
    AddBlock(file, picture, picture.size());
}

// A whole picture file: each picture in a block that announces its true length.
inline std::vector<uint8_t> PictureFileOf(const std::vector<std::vector<uint8_t>>& blocks) {
    std::vector<uint8_t> file;
    for (const std::vector<uint8_t>& picture : blocks) AddBlock(file, picture);
    return file;
}

// Six 8 x 8 pictures, enough for the game to come up without the shipped file: colour 1, with
// each picture's number (0 to 5) in binary in white across pixels 1 to 3 of every row.
inline std::vector<uint8_t> SmallPictureFile() {
    std::vector<std::vector<uint8_t>> six;
    for (int number = 0; number < 6; ++number)
        six.push_back(PlanarPicture(
            8, 8, [number](int x, int) { return x >= 1 && x <= 3 && (number & (8 >> x)) != 0 ? 15 : 1; }));
    return PictureFileOf(six);
}

// What a directory holds, names sorted and separated by spaces, a symbolic link marked with
// '@' and a directory with '/', so a test can say exactly what a folder should hold.
inline std::string Listing(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(directory)) {
        std::string name = entry.path().filename().string();
        if (entry.is_symlink())
            name += '@';
        else if (entry.is_directory())
            name += '/';
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const std::string& name : names) listing += (listing.empty() ? "" : " ") + name;
    return listing;
}
