// New copies that a killed save left beside a file. A save keeps its new copy locked from the
// moment it is made until it has the file's name, so a copy nobody holds locked is a stray; but
// only a copy the game itself made is ever removed: a folder may hold the player's own files,
// or, shared, other players' files, under any name.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/files.h"
#include "platform/platform.h"

// Where the file system keeps no locks, a copy this old is a stray: no save takes an hour.
static constexpr time_t strayAge = 60 * 60;

static const char copyLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
static constexpr uint32_t copyLetterCount = sizeof copyLetters - 1;

// The two letters that end a copy's name, from the file's name and the four random ones.
static void CheckLetters(const std::string& fileName, const char* random, char* check) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : fileName + newCopyMark + std::string(random, 4)) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    check[0] = copyLetters[hash % copyLetterCount];
    check[1] = copyLetters[hash / copyLetterCount % copyLetterCount];
}

std::string NewCopyName(const std::string& fileName, const uint8_t (&random)[4]) {
    char letters[newCopyLetters];
    for (size_t i = 0; i < 4; ++i) letters[i] = copyLetters[random[i] % copyLetterCount];
    CheckLetters(fileName, letters, letters + 4);
    return fileName + newCopyMark + std::string(letters, newCopyLetters);
}

bool IsNewCopyName(const std::string& name, const std::string& fileName) {
    const std::string start = fileName + newCopyMark;
    if (name.size() != start.size() + newCopyLetters || name.compare(0, start.size(), start) != 0) return false;
    const char* letters = name.c_str() + start.size();
    for (size_t i = 0; i < newCopyLetters; ++i)
        if (std::strchr(copyLetters, letters[i]) == nullptr) return false;
    char check[2];
    CheckLetters(fileName, letters, check);
    return letters[4] == check[0] && letters[5] == check[1];
}

// As a save leaves its copy: made by this player, given the file's owner, group and mode
// before a byte is written, and never given a second name.
static bool LeftByASave(const struct stat& copy, const struct stat& file) {
    return S_ISREG(copy.st_mode) && copy.st_nlink == 1 && copy.st_uid == geteuid() &&
           copy.st_uid == file.st_uid && copy.st_gid == file.st_gid &&
           (copy.st_mode & 07777) == (file.st_mode & 07777);
}

static void RemoveIfStray(int folder, const char* name, const struct stat& file) {
    const int copy = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (copy < 0) return;
    struct stat status {
    }, there{};
    if (fstat(copy, &status) == 0 && LeftByASave(status, file)) {
        const bool free = flock(copy, LOCK_EX | LOCK_NB) == 0;
        const bool unlockable = !free && errno != EWOULDBLOCK && errno != EINTR;
        // Still the copy looked at (not the file, renamed since, nor a newer copy), removed
        // while the lock keeps its writer, if it had one, from starting on it.
        if ((free || (unlockable && time(nullptr) - status.st_mtime > strayAge)) &&
            fstatat(folder, name, &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == status.st_dev &&
            there.st_ino == status.st_ino)
            unlinkat(folder, name, 0);
    }
    close(copy);
}

void RemoveStrays(const std::string& path, LinkRule rule) {
    const FilePlace place = FindFile(path, rule);
    if (place.folder < 0) return;
    // Without the file there is nothing to tell the game's copies by: they wait for it.
    struct stat file {};
    const bool there = fstatat(place.folder, place.name.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISREG(file.st_mode);
    const int listing = there ? openat(place.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    DIR* folder = listing < 0 ? nullptr : fdopendir(listing);
    if (folder == nullptr && listing >= 0) close(listing);
    while (folder != nullptr) {
        const dirent* entry = readdir(folder);
        if (entry == nullptr) break;
        if (IsNewCopyName(entry->d_name, place.name)) RemoveIfStray(place.folder, entry->d_name, file);
    }
    if (folder != nullptr) closedir(folder);
    close(place.folder);
}
