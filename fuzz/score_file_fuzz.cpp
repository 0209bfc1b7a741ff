// Feeds arbitrary bytes to the game as its score file: loads it, shows the table, then
// enters a new best score and saves, as a finished game would.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

#include "field/field.h"
#include "fuzz_support.h"
#include "platform/platform.h"
#include "screens/screens.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStart(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzResetMachine();
    FuzzWriteFile("scorzant.dta", data, size);
    try {
        LoadScoreFile();
        ShowHighScores();
        if (scoreTable[10].score == std::numeric_limits<int32_t>::max()) return 0;
        score = scoreTable[10].score + 1;
        for (const char key : std::string_view("ZANTEL\r")) PushKey(static_cast<uint8_t>(key));
        AddHighScore();
        ShowHighScores();
    } catch (const RunTimeFailure&) {
        return 0;
    }
    // The save rewrites the ten slots in place: whatever followed them must still be there.
    std::ifstream saved("scorzant.dta", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(saved), {}};
    const size_t slots = 130;
    if (size >= slots &&
        (bytes.size() != size || std::memcmp(bytes.data() + slots, data + slots, size - slots) != 0))
        __builtin_trap();
    return 0;
}
