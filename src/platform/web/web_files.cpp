// The score file lives in the browser's storage: the page puts it in the working directory
// before the program starts, and each time the game has written it anew (a new file put in
// place of the old one), it goes back to the storage before the game goes on.
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "platform/platform.h"
#include "platform/web/web_backend.h"

static const char* const storedFiles[] = {"scorzant.dta"};
static constexpr int storedFileCount = sizeof storedFiles / sizeof storedFiles[0];

// The file as last stored: a new file, or new contents, shows in one of these.
struct FileMark {
    bool present;
    ino_t inode;
    off_t size;
    timespec modified;
};
static FileMark marks[storedFileCount];

static FileMark MarkOf(const char* name) {
    struct stat status {};
    if (stat(name, &status) != 0) return {false, 0, 0, {}};
    return {true, status.st_ino, status.st_size, status.st_mtim};
}

static bool SameMark(const FileMark& a, const FileMark& b) {
    return a.present == b.present && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

void NoteStoredFiles() {
    for (int i = 0; i < storedFileCount; ++i) marks[i] = MarkOf(storedFiles[i]);
}

static std::vector<uint8_t> ReadWhole(const char* name) {
    std::vector<uint8_t> bytes;
    if (std::FILE* file = std::fopen(name, "rb")) {
        uint8_t block[4096];
        size_t got;
        while ((got = std::fread(block, 1, sizeof block, file)) > 0)
            bytes.insert(bytes.end(), block, block + got);
        std::fclose(file);
    }
    return bytes;
}

void StoreChangedFiles() {
    for (int i = 0; i < storedFileCount; ++i) {
        const FileMark now = MarkOf(storedFiles[i]);
        // A file removed since is left in the storage: the game writes it again when it saves.
        if (!now.present || SameMark(now, marks[i])) continue;
        marks[i] = now;
        const std::vector<uint8_t> bytes = ReadWhole(storedFiles[i]);
        char reason[200] = "";
        if (!zantel_web_store(storedFiles[i], bytes.data(), static_cast<int32_t>(bytes.size()), reason,
                              sizeof reason))
            RunTimeError(storedFiles[i], reason);
    }
}
