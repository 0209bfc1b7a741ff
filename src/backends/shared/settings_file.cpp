// The settings file's format and its safe reading and writing.
#include "backends/shared/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace {

// A settings file is a few dozen bytes; anything much larger is not one of ours.
constexpr size_t largestFile = 4096;
// No screen is wider or taller than this; a larger size can only be damage.
constexpr int largestSide = 16384;

// The result is a view into the caller's text, so it lasts only as long as that text does.
// Stripping \r lets lines ending in \r\n parse like the others; blanks inside the text stay.
std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Any other word, "True" or "yes" included, leaves result untouched, so ParseSettings keeps the
// value it already had.
bool ParseSwitch(std::string_view value, bool& result) {
    if (value == "true" || value == "1") {
        result = true;
        return true;
    }
    if (value == "false" || value == "0") {
        result = false;
        return true;
    }
    return false;
}

bool ParseSide(std::string_view value, int& result) {
    // Five digits are enough for 16384 and keep the sum at 99999 or less, so it cannot overflow an
    // int. Leading zeros count towards the five: "00640" gives 640, "000640" is refused.
    if (value.empty() || value.size() > 5) return false;
    int side = 0;
    for (const char digit : value) {
        if (digit < '0' || digit > '9') return false;
        side = side * 10 + (digit - '0');
    }
    if (side < 1 || side > largestSide) return false;
    result = side;
    return true;
}

// Makes each missing directory on the way to `directory`, private to the player as the
// configuration directories are meant to be.
void MakeDirectories(const std::string& directory) {
    // Starting at 1 skips the root slash. For "/home/ann/.config" the passes make "/home",
    // "/home/ann" and, once no slash is left, the whole path.
    for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        // The result is ignored because mkdir also fails for a directory that already exists, the
        // usual case.
        mkdir(directory.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos) return;
    }
}

}  // namespace

std::string SettingsPath(const char* configHome, const char* home) {
    if (configHome != nullptr && configHome[0] == '/') return std::string(configHome) + "/zantel/zantel.conf";
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/zantel/zantel.conf";
    return {};
}

void ParseSettings(const std::string& text, WindowSettings& settings) {
    // 0 means not seen and -1 means seen but invalid; both fail the test after the loop. The last
    // line for a key decides: "width=800" followed by "width=abc" drops the size, height included.
    int width = 0, height = 0;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = Trimmed(rest.substr(0, end));
        // A last line without a newline must empty rest here, or the loop would never end.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string_view::npos) continue;
        // The split is at the first '=', so any further one belongs to the value.
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (key == "fullscreen") ParseSwitch(value, settings.fullScreen);
        if (key == "square-pixels") ParseSwitch(value, settings.squarePixels);
        if (key == "width" && !ParseSide(value, width)) width = -1;
        if (key == "height" && !ParseSide(value, height)) height = -1;
    }
    if (width > 0 && height > 0) {
        settings.width = width;
        settings.height = height;
    }
}

std::string FormatSettings(const WindowSettings& settings) {
    std::string text = "# Zantel : la fenêtre telle que le joueur l'a laissée / the window as it was left\n";
    text += std::string("fullscreen=") + (settings.fullScreen ? "true" : "false") + "\n";
    text += std::string("square-pixels=") + (settings.squarePixels ? "true" : "false") + "\n";
    // A size never set is left out, since ParseSide would refuse a 0 on the next run.
    if (settings.width > 0 && settings.height > 0) {
        text += "width=" + std::to_string(settings.width) + "\n";
        text += "height=" + std::to_string(settings.height) + "\n";
    }
    return text;
}

WindowSettings SettingsToKeep(const WindowSettings& fromFile, const WindowSettings& atStart,
                              const WindowSettings& atEnd) {
    // For example, the file says fullscreen=false and the run both starts and ends in full screen:
    // nothing changed during the run, so false is kept. Had it started windowed and ended in full
    // screen, true would be kept.
    WindowSettings kept = atEnd;
    if (atEnd.fullScreen == atStart.fullScreen) kept.fullScreen = fromFile.fullScreen;
    if (atEnd.squarePixels == atStart.squarePixels) kept.squarePixels = fromFile.squarePixels;
    // The size is taken as a pair, so a width from one source never meets a height from the other.
    if (atEnd.width <= 0 || atEnd.height <= 0) {
        kept.width = fromFile.width;
        kept.height = fromFile.height;
    }
    return kept;
}

bool ReadSettingsFile(const std::string& path, std::string& text) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that never comes.
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return false;
    struct stat status {};
    // The check is made on the open descriptor, so it concerns the very file that is read below,
    // even if the path is replaced meanwhile.
    bool good = fstat(file, &status) == 0 && S_ISREG(status.st_mode);
    // The spare byte tells a file of exactly 4096 bytes, which is accepted, from a longer one,
    // which fills all 4097 and is refused.
    std::vector<char> bytes(largestFile + 1);
    size_t got = 0;
    // One read may return less than was asked for, so reading goes on until the end of the file,
    // an error or a full buffer.
    while (good && got < bytes.size()) {
        const ssize_t readNow = read(file, bytes.data() + got, bytes.size() - got);
        if (readNow < 0 && errno == EINTR) continue;
        if (readNow < 0) good = false;
        if (readNow <= 0) break;
        got += static_cast<size_t>(readNow);
    }
    close(file);
    if (!good || got > largestFile) return false;
    text.assign(bytes.data(), got);
    return true;
}

bool WriteSettingsFile(const std::string& path, const std::string& text) {
    std::string target = path;
    struct stat status {};
    // lstat looks at the link itself, where stat would already have followed it.
    if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        // A settings file linked from elsewhere (a dotfiles folder) stays linked.
        char* resolved = realpath(path.c_str(), nullptr);
        // A link whose target does not exist cannot be resolved, so nothing is written.
        if (resolved == nullptr) return false;
        target = resolved;
        std::free(resolved);
    }
    // This refills status with the target's own details, which are handed on below when there is
    // an old file to replace.
    const bool exists = stat(target.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) return false;
    const size_t slash = target.rfind('/');
    if (slash != std::string::npos && slash > 0) MakeDirectories(target.substr(0, slash));

    // A file size limit must fail the write, not kill the program.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const int error = ReplaceWithNewFile(target, std::vector<uint8_t>(text.begin(), text.end()),
                                         exists ? &status : nullptr);
    // Signal handling belongs to the whole process, so the earlier handling is put back whether or
    // not the write succeeded.
    std::signal(SIGXFSZ, previous);
    return error == 0;
}
