// Writing the data files. A new file comes whole or not at all, and a save never leaves half
// a table, whatever the disk, the folder, a file size limit or a kill does on the way. Both
// write where symbolic links lead, and a saved file keeps its owner, group and mode.
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/files.h"
#include "platform/platform.h"

// Past a file size limit (ulimit -f) a write then fails with EFBIG and gives the usual
// run-time error, instead of the signal ending the program on the spot.
static void IgnoreFileSizeSignal() {
    static const bool ignored = signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)ignored;
}

// The name the file has in the folder that really holds it: where the symbolic links starting
// at `path` lead. The file itself need not exist.
static std::string FinalPath(const std::string& path) {
    std::filesystem::path at = path;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return at.string();
        if (links == 40) RunTimeError(path, std::strerror(ELOOP));
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(at, error);
        if (error) RunTimeError(path, error.message());
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
}

// A new empty file beside `final`, under a fresh name nobody could have prepared: made here and
// now, never reached through a link. -1, with errno set, when the folder takes no new file.
static int CreateTemporaryBeside(const std::string& final, std::string& name) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        uint8_t random[6];
        if (getentropy(random, sizeof random) != 0) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            uint64_t mixed =
                (static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(getpid()) << 32) + attempt;
            for (uint8_t& byte : random) byte = static_cast<uint8_t>((mixed *= 6364136223846793005u) >> 56);
        }
        name = final + ".";
        for (const uint8_t byte : random) name += letters[byte % (sizeof letters - 1)];
        const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file >= 0 || errno != EEXIST) return file;
    }
    return -1;  // errno is EEXIST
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
static void SyncFolderOf(const std::string& final) {
    const std::filesystem::path folder = std::filesystem::path(final).parent_path();
    const int file = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (file < 0) return;
    fsync(file);
    close(file);
}

// A new file beside `final` holding the bytes, on disk; with `like`, the file it is to replace,
// it gets that file's owner, group and mode first. Its name goes to `temporary`. 0, or the
// error, after which the new file is gone again.
static int WriteTemporary(const std::string& final, const std::vector<uint8_t>& bytes,
                          const struct stat* like, std::string& temporary) {
    const int file = CreateTemporaryBeside(final, temporary);
    if (file < 0) return errno;
    int error = 0;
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
    if (close(file) != 0 && error == 0) error = errno;
    if (error != 0) unlink(temporary.c_str());
    return error;
}

// Gives the new file its name, as long as nothing has that name: EEXIST when something has.
static int TakeFreeName(const std::string& temporary, const std::string& final) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, final.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    // Where renaming cannot refuse to replace, a second name can; where there are no second
    // names either, the name is taken only when it is still free.
    if (link(temporary.c_str(), final.c_str()) == 0) {
        unlink(temporary.c_str());
        return 0;
    }
    struct stat there {};
    if (errno == EEXIST || lstat(final.c_str(), &there) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return std::rename(temporary.c_str(), final.c_str()) == 0 ? 0 : errno;
}

bool CreateNewFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    IgnoreFileSizeSignal();
    const std::string final = FinalPath(path);
    // Whole and on disk before it takes the name: a failure or a kill on the way leaves no file
    // of that name, at worst a stray temporary one beside it.
    std::string temporary;
    int error = WriteTemporary(final, bytes, nullptr, temporary);
    if (error == 0 && (error = TakeFreeName(temporary, final)) != 0) unlink(temporary.c_str());
    if (error == EEXIST) return false;
    if (error != 0) RunTimeError(path, std::strerror(error));
    SyncFolderOf(final);
    return true;
}

int ReplaceWithNewFile(const std::string& final, const std::vector<uint8_t>& bytes, const struct stat* like) {
    std::string temporary;
    int error = WriteTemporary(final, bytes, like, temporary);
    if (error == 0 && std::rename(temporary.c_str(), final.c_str()) != 0) {
        error = errno;
        unlink(temporary.c_str());
    }
    if (error == 0) SyncFolderOf(final);
    return error;
}

// Reasons for which the folder takes no new file in the old one's place, while the old file
// itself can still be written: the folder is not writable, a sticky folder and a file of
// someone else's, a file only root could give to its owner, no room for a second copy, a
// file mounted on its own.
static bool NoNewFileThere(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENOSPC || error == EDQUOT ||
           error == EEXIST || error == EMLINK || error == ENAMETOOLONG || error == EBUSY;
}

void RewriteFileStart(const std::string& path, const std::vector<uint8_t>& head, size_t tailLimit) {
    IgnoreFileSizeSignal();
    const std::string final = FinalPath(path);
    struct stat status {};
    const int file = OpenDataFile(final, O_RDWR, status);
    if (file < 0) {
        const int error = errno;
        // Removed since it was read: made anew.
        if (error == ENOENT && CreateNewFile(final, head)) return;
        RunTimeError(path, std::strerror(error));
    }
    // A second name (a hard link) would keep the old bytes, and a tail too long to copy stays
    // where it lies: both are written in place.
    const std::vector<uint8_t> tail =
        ReadAt(file, path, static_cast<off_t>(head.size()), tailLimit + 1, status.st_size);
    if (status.st_nlink == 1 && tail.size() <= tailLimit) {
        std::vector<uint8_t> bytes = head;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        const int error = ReplaceWithNewFile(final, bytes, &status);
        if (error == 0) {
            close(file);
            return;
        }
        if (!NoNewFileThere(error)) {
            close(file);
            RunTimeError(path, std::strerror(error));
        }
    }
    // In place, as the file was always written: the new bytes over its start, then to disk.
    if (!WriteAll(file, head.data(), head.size()) || fsync(file) != 0) {
        const int error = errno;
        close(file);
        RunTimeError(path, std::strerror(error));
    }
    if (close(file) != 0) RunTimeError(path, std::strerror(errno));
}
