// Reading the data files of the working directory, and the one way the program stops on a
// failure.
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/platform.h"

void RunTimeError(const std::string& file, const std::string& reason) {
    throw RunTimeFailure{file + " : " + reason};
}

static const char* const notARegularFile = "n'est pas un fichier ordinaire";

int OpenDataFile(const std::string& path, int access, struct stat& status) {
    // A FIFO would hang the open and a device may act on being opened: look first. A directory
    // could never be opened as a file on the PC: it counts as a file that cannot be opened.
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        if (S_ISDIR(status.st_mode)) {
            errno = EISDIR;
            return -1;
        }
        RunTimeError(path, notARegularFile);
    }
    // Without blocking all the same, should something else take the file's place meanwhile.
    const int file = open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) return -1;
    if (fstat(file, &status) != 0) {
        const int error = errno;
        close(file);
        RunTimeError(path, std::strerror(error));
    }
    if (!S_ISREG(status.st_mode)) {
        close(file);
        if (S_ISDIR(status.st_mode)) {
            errno = EISDIR;
            return -1;
        }
        RunTimeError(path, notARegularFile);
    }
    return file;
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

std::optional<std::vector<uint8_t>> ReadFileIfPresent(const std::string& path, size_t limit, bool forUpdate) {
    struct stat status {};
    const int file = OpenDataFile(path, forUpdate ? O_RDWR : O_RDONLY, status);
    if (file < 0) return std::nullopt;
    std::vector<uint8_t> bytes = ReadAt(file, path, 0, limit, status.st_size);
    if (close(file) != 0) RunTimeError(path, std::strerror(errno));
    return bytes;
}
