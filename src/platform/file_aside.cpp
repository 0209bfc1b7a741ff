// What a game could not write to a data file because another game held it: kept aside in a
// small file of its own beside it until a game holding the file takes it in. Each is made
// whole under a fresh name, so that two games keeping something aside at once never meet, and
// one that takes them in removes only those it read.
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/files.h"
#include "platform/platform.h"

static const char asideMark[] = ".zantel-aside-";
static constexpr size_t asideLetters = 6;

static bool AsideName(const std::string& name, const std::string& start) {
    if (name.size() != start.size() + asideLetters || name.compare(0, start.size(), start) != 0) return false;
    for (size_t i = start.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

void KeepAside(const std::string& path, const std::vector<uint8_t>& bytes) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const FilePlace place = FindFile(path, LinkRule::AsTheKernel);
    if (place.folder < 0) RunTimeError(path, std::strerror(errno));
    // With the file's own mode, as its other copies, where it is the player's.
    struct stat file {};
    const bool like = fstatat(place.folder, place.name.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISREG(file.st_mode) && file.st_uid == geteuid();
    int error = EEXIST;
    for (unsigned attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        uint8_t random[asideLetters];
        if (getentropy(random, sizeof random) != 0) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            uint64_t mixed = (static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(getpid()) << 32) + attempt;
            for (uint8_t& byte : random) byte = static_cast<uint8_t>((mixed *= 6364136223846793005u) >> 56);
        }
        std::string name = place.name + asideMark;
        for (const uint8_t byte : random) name += letters[byte % (sizeof letters - 1)];
        error = PutNewFileBeside(place, name, bytes, like ? &file : nullptr);
    }
    close(place.folder);
    if (error != 0) RunTimeError(path, std::strerror(error));
}

std::vector<AsideFile> KeptAside(const std::string& path, size_t size) {
    std::vector<AsideFile> kept;
    const FilePlace place = FindFile(path, LinkRule::AsTheKernel);
    if (place.folder < 0) return kept;
    // Taken in only where they can be removed afterwards: else each save would take them in
    // again.
    const int listing = faccessat(place.folder, ".", W_OK | X_OK, 0) == 0
                            ? openat(place.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                            : -1;
    DIR* folder = listing < 0 ? nullptr : fdopendir(listing);
    if (folder == nullptr && listing >= 0) close(listing);
    const std::string start = place.name + asideMark;
    std::vector<timespec> times;
    while (folder != nullptr) {
        const dirent* entry = readdir(folder);
        if (entry == nullptr) break;
        if (!AsideName(entry->d_name, start)) continue;
        const int file = openat(place.folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (file < 0) continue;
        // The player's own, as a game makes them: nobody else's says what goes into his file.
        struct stat status {};
        if (fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
            status.st_uid == geteuid() && status.st_size == static_cast<off_t>(size)) {
            std::vector<uint8_t> bytes = ReadAt(file, path, 0, size, status.st_size);
            if (bytes.size() == size) {
                kept.push_back({entry->d_name, static_cast<uint64_t>(status.st_dev),
                                static_cast<uint64_t>(status.st_ino), std::move(bytes)});
                times.push_back(status.st_mtim);
            }
        }
        close(file);
    }
    if (folder != nullptr) closedir(folder);
    close(place.folder);
    // Oldest first, so that they go in as they came.
    std::vector<size_t> order(kept.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (times[a].tv_sec != times[b].tv_sec) return times[a].tv_sec < times[b].tv_sec;
        if (times[a].tv_nsec != times[b].tv_nsec) return times[a].tv_nsec < times[b].tv_nsec;
        return kept[a].name < kept[b].name;
    });
    std::vector<AsideFile> sorted;
    for (const size_t i : order) sorted.push_back(std::move(kept[i]));
    return sorted;
}

void DropAside(const std::string& path, const std::vector<AsideFile>& files) {
    const FilePlace place = FindFile(path, LinkRule::AsTheKernel);
    if (place.folder < 0) return;
    for (const AsideFile& file : files) {
        struct stat there {};
        if (fstatat(place.folder, file.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
            static_cast<uint64_t>(there.st_dev) == file.device && static_cast<uint64_t>(there.st_ino) == file.inode)
            unlinkat(place.folder, file.name.c_str(), 0);
    }
    close(place.folder);
}
