// Finding and reading the data files, and the one way the program stops on a failure.
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/platform.h"

void RunTimeError(const std::string& file, const std::string& reason) {
    throw RunTimeFailure{file + " : " + reason};
}

static const char* const notARegularFile = "n'est pas un fichier ordinaire";

// A folder held only to find names in: it need not be readable, only searchable.
#ifdef O_PATH
static constexpr int folderAccess = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
static constexpr int folderAccess = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

static bool Refused(LinkRule rule, const struct stat& link, const struct stat& folder) {
    if (rule == LinkRule::PlayersOwn) return link.st_uid != geteuid();
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && link.st_uid != geteuid() && link.st_uid != folder.st_uid;
}

FilePlace FindFile(const std::string& path, LinkRule rule) {
    std::filesystem::path at = path;
    for (int links = 0;; ++links) {
        const std::filesystem::path parent = at.parent_path();
        FilePlace place{open(parent.empty() ? "." : parent.c_str(), folderAccess), at.filename().string()};
        struct stat folder {
        }, status{};
        if (place.folder < 0) return place;
        if (fstat(place.folder, &folder) != 0) folder = {};
        const auto refuse = [&](const char* reason) {
            close(place.folder);
            RunTimeError(path, reason);
        };
        if (fstatat(place.folder, place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(status.st_mode))
            return place;
        if (links == 40) refuse(std::strerror(ELOOP));
        if (Refused(rule, status, folder)) refuse("lien symbolique d'un autre utilisateur, non suivi");
        std::string target(static_cast<size_t>(status.st_size) + 256, '\0');
        const ssize_t length = readlinkat(place.folder, place.name.c_str(), target.data(), target.size());
        if (length < 0) refuse(std::strerror(errno));
        target.resize(static_cast<size_t>(length));
        close(place.folder);
        at = target.starts_with('/') ? std::filesystem::path(target) : parent / target;
    }
}

// Opens the file `place` names, as long as it is the one looked at: -1 with errno ELOOP when a
// link has taken its place meanwhile.
static int OpenPlaced(const FilePlace& place, const std::string& path, int access, struct stat& status) {
    // A FIFO would hang the open and a device may act on being opened: look first. A directory
    // could never be opened as a file on the PC: it counts as a file that cannot be opened.
    const auto notAFile = [&](int file) {
        if (file >= 0) close(file);
        if (S_ISDIR(status.st_mode) || S_ISLNK(status.st_mode)) {
            errno = S_ISDIR(status.st_mode) ? EISDIR : ELOOP;
            return -1;
        }
        RunTimeError(path, notARegularFile);
    };
    if (fstatat(place.folder, place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(status.st_mode))
        return notAFile(-1);
    // Without blocking all the same, should something else take the file's place meanwhile.
    const int file =
        openat(place.folder, place.name.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) return -1;
    if (fstat(file, &status) != 0) {
        const int error = errno;
        close(file);
        RunTimeError(path, std::strerror(error));
    }
    return S_ISREG(status.st_mode) ? file : notAFile(file);
}

int OpenFoundFile(const std::string& path, LinkRule rule, int access, struct stat& status, FilePlace& place) {
    // A link swapped in between the look and the open is looked at again, a few times.
    for (int attempt = 0; attempt < 8; ++attempt) {
        place = FindFile(path, rule);
        if (place.folder < 0) return -1;
        const int file = OpenPlaced(place, path, access, status);
        if (file >= 0 || errno != ELOOP) return file;
        close(place.folder);
    }
    place.folder = -1;
    RunTimeError(path, std::strerror(ELOOP));
}

std::vector<uint8_t> ReadAt(int file, const std::string& path, off_t offset, size_t limit, off_t size) {
    std::vector<uint8_t> bytes;
    if (size > offset) bytes.reserve(std::min(limit, static_cast<size_t>(size - offset)));
    uint8_t block[65536];
    while (bytes.size() < limit) {
        const ssize_t got = pread(file, block, std::min(sizeof block, limit - bytes.size()),
                                  offset + static_cast<off_t>(bytes.size()));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            close(file);
            RunTimeError(path, std::strerror(error));
        }
        bytes.insert(bytes.end(), block, block + got);
    }
    return bytes;
}

std::optional<std::vector<uint8_t>> ReadFileIfPresent(const std::string& path, size_t limit, bool forUpdate,
                                                      LinkRule links) {
    struct stat status {};
    FilePlace place;
    const int file = OpenFoundFile(path, links, forUpdate ? O_RDWR : O_RDONLY, status, place);
    const int error = errno;
    if (place.folder >= 0) close(place.folder);
    if (file < 0) {
        errno = error;
        return std::nullopt;
    }
    std::vector<uint8_t> bytes = ReadAt(file, path, 0, limit, status.st_size);
    if (close(file) != 0) RunTimeError(path, std::strerror(errno));
    return bytes;
}
