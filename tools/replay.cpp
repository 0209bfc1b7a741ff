// zantel-replay SCRIPT: runs the game in the working directory on a script of inputs
// instead of a player, writing the screens the script asks for. The same script always
// gives the same screens, since the clock (and so the random seed) is the script's.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/frame.h"
#include "platform/headless/headless.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zantel-replay SCRIPT\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "zantel-replay: cannot read %s\n", argv[1]);
        return 2;
    }
    std::ostringstream script;
    script << file.rdbuf();

    HeadlessReset();
    std::string error;
    if (!HeadlessLoadScript(script.str(), error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 2;
    }
    const int status = RunGame();
    // A screen that was asked for and not written must not pass for a good run.
    if (status == 0 && HeadlessFailedShots() > 0) return 3;
    return status;
}
