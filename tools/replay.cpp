// zantel-replay SCRIPT: runs the game in the working directory on a script of inputs
// instead of a player, writing the screens the script asks for. The same script always
// gives the same screens, since the clock (and so the random seed) is the script's.
// zantel-replay --verify FILE: plays a recorded game through the rules and says what it earns.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "backends/headless/headless.h"
#include "frame/frame.h"
#include "proof/proof.h"

static const char usage[] =
    "usage: zantel-replay [--lang fr|en] [--hold-wait MILLISECONDS] SCRIPT\n"
    "       zantel-replay --verify RECORDING\n"
    "Runs the game in this directory on SCRIPT, in French unless told otherwise, one command a\n"
    "line ('#' starts a comment):\n"
    "  key N...          key codes 0..255 (key 0 59: a key without a character, then its scan code)\n"
    "  key NAME...       keys pressed: left right up down tab shift-tab enter space escape; while\n"
    "                    the game reads the mouse they move the pointer and click, else they type\n"
    "  text UTF8         the rest of the line, typed in code page 437\n"
    "  move X Y          a mouse reading with no button (X 0..639, Y 0..349)\n"
    "  press X Y [B]     a reading with buttons B (1 left, 2 right, 4 middle; default 1)\n"
    "  release X Y       a reading with no button\n"
    "  click X Y         press, then release\n"
    "  drag X1 Y1 X2 Y2  press, four moves with the button held, release\n"
    "  wait SECONDS      the clock goes on (decimal)\n"
    "  clock H M S C     sets the clock (it starts at 10:00:00.00)\n"
    "  shot FILE.png     writes the screen as a 640 x 350 PNG\n"
    "Exit status: the game's; 2 for a script that cannot be read; 3 when a shot was not written.\n"
    "--hold-wait: how long a save waits for another game that holds the score file (2000).\n"
    "With --verify, plays a recorded game by the rules and prints its score, rows, pieces, game\n"
    "number, language and day (for a game of the day), or why it is not a valid game; exit\n"
    "status 0 for a valid game, 1 otherwise.\n";

// Never more than one byte past the largest recording is read.
static int Verify(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::printf("%s: not a valid game: cannot be read\n", path);
        return 1;
    }
    std::string bytes(maxRecordingBytes + 1, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file.bad()) {
        std::printf("%s: not a valid game: cannot be read\n", path);
        return 1;
    }
    bytes.resize(static_cast<size_t>(file.gcount()));
    const RecordingProof proof = ProveRecording(bytes);
    if (!proof.valid) {
        std::printf("%s: not a valid game: %s\n", path, proof.reason.c_str());
        return 1;
    }
    std::printf("score %d\nrows %d\npieces %d\ngame %u\nlanguage %s\n", proof.score, proof.rows, proof.pieces,
                proof.seed, proof.language.c_str());
    if (proof.day != 0)
        std::printf("day %04d-%02d-%02d\n", proof.day / 10000, proof.day / 100 % 100, proof.day % 100);
    return 0;
}

// A count of milliseconds, or -1.
static long Milliseconds(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= 0 ? value : -1;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--verify") return Verify(argv[2]);
    Language language = Language::French;
    long holdWait = 2000;
    bool understood = true;
    for (; argc >= 4 && argv[1][0] == '-'; argv += 2, argc -= 2) {
        const std::string_view option = argv[1];
        if (option == "--lang" && LanguageNamed(argv[2]))
            language = *LanguageNamed(argv[2]);
        else if (option == "--hold-wait" && Milliseconds(argv[2]) >= 0)
            holdWait = Milliseconds(argv[2]);
        else
            understood = false;
    }
    if (argc != 2 || !understood) {
        std::fputs(usage, stderr);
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
    // After the reset, which starts the game in French and waits two seconds for a hold.
    gameLanguage = language;
    holdWaitMilliseconds = holdWait;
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
