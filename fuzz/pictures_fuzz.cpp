// Feeds arbitrary bytes to the game as its picture file: sets the title screen up from it,
// then puts each kept picture where the game puts them and at the screen's edges.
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
    FuzzWriteFile("zantel.vmx", data, size);
    try {
        LoadPictures();
    } catch (const RunTimeFailure&) {
        return 0;
    }
    static const int places[][2] = {{32, 36}, {192, 36}, {460, 260}, {0, 0}, {639, 0}, {0, 349}, {600, 300}};
    for (int index = 1; index <= 5; ++index)
        for (const auto& place : places) PasteImage(place[0], place[1], pictures[index].data());
    return 0;
}
