// Feeds arbitrary bytes to the game as its rules file and shows its first pages.
#include <cstdint>

#include "fuzz_support.h"
#include "platform/platform.h"
#include "screens/screens.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStart(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzResetMachine();
    FuzzWriteFile("reglzant.dta", data, size);
    try {
        for (int16_t page = 1; page <= 3; ++page) ShowRulesPage(page);
    } catch (const RunTimeFailure&) {
    }
    return 0;
}
