// New copies that a killed save left beside a file. A save keeps its new copy locked from the
// moment it is made until it has the file's name, so a copy nobody holds locked is a stray.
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

// Named as a save names its new copy: START ("NAME.zantel-"), then six letters or digits.
static bool StrayName(const std::string& name, const std::string& start) {
    if (name.size() != start.size() + newCopyLetters || name.compare(0, start.size(), start) != 0)
        return false;
    for (size_t i = start.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

static void RemoveIfStray(int folder, const char* name) {
    const int copy = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (copy < 0) return;
    struct stat status {
    }, there{};
    if (fstat(copy, &status) == 0 && S_ISREG(status.st_mode)) {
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
    const int listing = openat(place.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listing < 0 ? nullptr : fdopendir(listing);
    if (folder == nullptr && listing >= 0) close(listing);
    const std::string start = place.name + newCopyMark;
    while (folder != nullptr) {
        const dirent* entry = readdir(folder);
        if (entry == nullptr) break;
        if (StrayName(entry->d_name, start)) RemoveIfStray(place.folder, entry->d_name);
    }
    if (folder != nullptr) closedir(folder);
    close(place.folder);
}
