// Saving files. A new file comes whole or not at all, and a save never leaves half a file,
// whatever the disk, the folder, a file size limit or a kill does on the way. A saved file
// keeps its owner, group and mode. Everything happens in the folder found once and held open,
// and never through a link: a link swapped in after the look is replaced, not followed.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/files.h"
#include "platform/platform.h"

// Past a file size limit (ulimit -f) a write then fails with EFBIG and gives the usual
// run-time error, instead of the signal ending the program on the spot. For the whole run:
// the program writes nothing where the signal would be wanted.
static void IgnoreFileSizeSignal() {
    static const bool ignored = signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)ignored;
}

// A new empty file beside the file, under a fresh name nobody could have prepared: made here
// and now, never reached through a link. The name says it is the game's own, so that no file
// of the player's (a "scorzant.dta.backup") is ever taken for a stray. It stays locked while
// it is written, so that no other game takes it for a stray. -1, with errno set, when the
// folder takes no new file.
static int CreateTemporary(const FilePlace& place, std::string& name) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        uint8_t random[4];
        if (getentropy(random, sizeof random) != 0) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            uint64_t mixed =
                (static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(getpid()) << 32) + attempt;
            for (uint8_t& byte : random) byte = static_cast<uint8_t>((mixed *= 6364136223846793005u) >> 56);
        }
        name = NewCopyName(place.name, random);
        const int file =
            openat(place.folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file < 0 && errno == EEXIST) continue;
        if (file < 0) return -1;
        // Another game may have found it unlocked and removed it just before the lock.
        struct stat made {};
        if (flock(file, LOCK_EX) != 0 || (fstat(file, &made) == 0 && made.st_nlink > 0)) return file;
        close(file);
    }
    errno = EEXIST;
    return -1;
}

static bool WriteAll(int file, const uint8_t* bytes, size_t size) {
    for (size_t done = 0; done < size;) {
        const ssize_t written = pwrite(file, bytes + done, size - done, static_cast<off_t>(done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// So that the new name itself survives a power cut. Not every file system can.
static void SyncFolder(const FilePlace& place) {
    const int folder = openat(place.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    fsync(folder);
    close(folder);
}

// A new file beside the file holding the bytes, on disk; with `like`, the file it is to
// replace, it gets that file's owner, group and mode first. Its name goes to `temporary` and
// it is left open and locked until it has its own name. -1 and the error in `error`, after
// which the new file is gone again.
static int WriteTemporary(const FilePlace& place, const std::vector<uint8_t>& bytes, const struct stat* like,
                          std::string& temporary, int& error) {
    const int file = CreateTemporary(place, temporary);
    error = file < 0 ? errno : 0;
    if (file < 0) return -1;
    if (like != nullptr) {
        // Only root may give a file away, and only to a group of one's own: when this fails, a
        // new file cannot stand in for the old one.
        struct stat made {};
        if (fstat(file, &made) != 0 ||
            ((made.st_uid != like->st_uid || made.st_gid != like->st_gid) &&
             fchown(file, like->st_uid, like->st_gid) != 0) ||
            fchmod(file, like->st_mode & 07777) != 0)
            error = errno;
    }
    if (error == 0 && (!WriteAll(file, bytes.data(), bytes.size()) || fsync(file) != 0)) error = errno;
    if (error == 0) return file;
    unlinkat(place.folder, temporary.c_str(), 0);
    close(file);
    return -1;
}

// Gives the new file the name `name`, as long as nothing has that name: EEXIST when something
// has.
static int TakeFreeName(const FilePlace& place, const std::string& temporary, const std::string& name) {
    const int folder = place.folder;
#ifdef RENAME_NOREPLACE
    if (renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    // Where renaming cannot refuse to replace, a second name can; where there are no second
    // names either, the name is taken only when it is still free.
    if (linkat(folder, temporary.c_str(), folder, name.c_str(), 0) == 0) {
        unlinkat(folder, temporary.c_str(), 0);
        return 0;
    }
    struct stat there {};
    if (errno == EEXIST || fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    if (errno != ENOENT) return errno;
    return renameat(folder, temporary.c_str(), folder, name.c_str()) == 0 ? 0 : errno;
}

// A new file with the bytes, given the name `name` beside the file (its own name by default):
// replacing what has it, or only while nothing has it. 0 or the error, after which nothing
// new is left.
static int PutNewFile(const FilePlace& place, const std::vector<uint8_t>& bytes, const struct stat* like,
                      bool replace, const std::string* name = nullptr) {
    std::string temporary;
    int error = 0;
    const int file = WriteTemporary(place, bytes, like, temporary, error);
    if (file < 0) return error;
    if (!replace)
        error = TakeFreeName(place, temporary, name != nullptr ? *name : place.name);
    else if (renameat(place.folder, temporary.c_str(), place.folder, place.name.c_str()) != 0)
        error = errno;
    if (error != 0) unlinkat(place.folder, temporary.c_str(), 0);
    close(file);
    if (error == 0) SyncFolder(place);
    return error;
}

int PutNewFileBeside(const FilePlace& place, const std::string& name, const std::vector<uint8_t>& bytes,
                     const struct stat* like) {
    IgnoreFileSizeSignal();
    return PutNewFile(place, bytes, like, false, &name);
}

bool CreateFile(const std::string& path, const std::vector<uint8_t>& bytes, LinkRule rule) {
    IgnoreFileSizeSignal();
    const FilePlace place = FindFile(path, rule);
    if (place.folder < 0) RunTimeError(path, std::strerror(errno));
    // Whole and on disk before it takes the name: a failure or a kill on the way leaves no file
    // of that name, at worst a stray new one beside it.
    const int error = PutNewFile(place, bytes, nullptr, false);
    close(place.folder);
    if (error == EEXIST) return false;
    if (error != 0) RunTimeError(path, std::strerror(error));
    RemoveStrays(path, rule);
    return true;
}

// Reasons for which the folder takes no new file in the old one's place, while the old file
// itself can still be written: the folder is not writable, a sticky folder and a file of
// someone else's, a file only root could give to its owner, no room for a second copy, a
// file mounted on its own.
static bool NoNewFileThere(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENOSPC || error == EDQUOT ||
           error == EEXIST || error == EMLINK || error == ENAMETOOLONG || error == EBUSY;
}

// The save once the file is open: a new file in its place, or the bytes in place. 0 or the
// error.
static int SaveOpenFile(const FilePlace& place, int file, const struct stat& status, const std::string& path,
                        const std::vector<uint8_t>& bytes, const SaveRules& rules) {
    // A second name (a hard link) would keep the old bytes, and a tail too long to copy stays
    // where it lies: both are written in place.
    std::vector<uint8_t> whole = bytes;
    bool replace = status.st_nlink == 1;
    if (!rules.wholeFile) {
        const std::vector<uint8_t> tail =
            ReadAt(file, path, static_cast<off_t>(bytes.size()), rules.keptTail + 1, status.st_size);
        whole.insert(whole.end(), tail.begin(), tail.end());
        replace = replace && tail.size() <= rules.keptTail;
    }
    if (replace) {
        const int error = PutNewFile(place, whole, &status, true);
        if (error == 0 || !NoNewFileThere(error)) return error;
    }
    // In place, as the file was always written: the new bytes over its start, then to disk.
    if (!WriteAll(file, bytes.data(), bytes.size()) ||
        (rules.wholeFile && ftruncate(file, static_cast<off_t>(bytes.size())) != 0) || fsync(file) != 0)
        return errno;
    return 0;
}

void SaveFile(const std::string& path, const std::vector<uint8_t>& bytes, const SaveRules& rules) {
    IgnoreFileSizeSignal();
    struct stat status {};
    FilePlace place;
    int file = OpenFoundFile(path, rules.links, O_RDWR, status, place);
    // A whole file the player may only read can still be replaced by a new one.
    if (file < 0 && errno == EACCES && rules.wholeFile) {
        if (place.folder >= 0) close(place.folder);
        file = OpenFoundFile(path, rules.links, O_RDONLY, status, place);
    }
    int error = file < 0 ? errno : 0;
    if (file < 0 && error == ENOENT && place.folder >= 0) {
        // Removed since it was read, or never there: made anew.
        error = PutNewFile(place, bytes, nullptr, false);
    } else if (file >= 0) {
        if (rules.links == LinkRule::PlayersOwn && status.st_uid != geteuid()) {
            close(file);
            close(place.folder);
            RunTimeError(path, "fichier d'un autre utilisateur");
        }
        error = SaveOpenFile(place, file, status, path, bytes, rules);
        if (close(file) != 0 && error == 0) error = errno;
    }
    if (place.folder >= 0) close(place.folder);
    if (error != 0) RunTimeError(path, std::strerror(error));
    RemoveStrays(path, rules.links);
}
