// Score files made byte by byte, and the fixture, for the tests of the best-scores table and
// its file.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "test_support.h"

// One 13-byte slot: the name's length, eight name bytes (`fill` past the name), the score
// little-endian.
inline std::vector<uint8_t> Slot(const std::string& name, int32_t value, uint8_t fill = 0) {
    std::vector<uint8_t> slot(13, fill);
    slot[0] = static_cast<uint8_t>(name.size());
    std::memcpy(slot.data() + 1, name.data(), name.size() > 8 ? 8 : name.size());
    for (int b = 0; b < 4; ++b) slot[9 + b] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
    return slot;
}

// A name a save of `file` gives its new copy; another `seed`, another name.
inline std::string SaveCopyName(const std::string& file, uint8_t seed) {
    const uint8_t random[4] = {seed, static_cast<uint8_t>(seed * 7), 3, 41};
    return NewCopyName(file, random);
}

// The table a first start writes: "toto" with 1500 down to 600.
inline std::vector<uint8_t> DefaultFile() {
    std::vector<uint8_t> bytes;
    for (int i = 1; i <= 10; ++i) {
        const std::vector<uint8_t> slot = Slot("toto", 1600 - 100 * i);
        bytes.insert(bytes.end(), slot.begin(), slot.end());
    }
    return bytes;
}

// Ten entries any finished game beats: "x" with -100 down to -1000.
inline std::vector<uint8_t> LowTable() {
    std::vector<uint8_t> bytes;
    for (int i = 1; i <= 10; ++i) {
        const std::vector<uint8_t> slot = Slot("x", -100 * i);
        bytes.insert(bytes.end(), slot.begin(), slot.end());
    }
    return bytes;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Every test runs in a fresh directory of its own, with a black screen, no keys waiting and
// an empty table.
class InFreshScoreDirectory : public InFreshDirectory {
protected:
    void SetUp() override {
        InFreshDirectory::SetUp();
        HeadlessReset();
        OpenSurface();
        for (ScoreEntry& entry : scoreTable) entry = ScoreEntry{};
    }
};
