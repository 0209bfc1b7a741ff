// Files in the working directory and the one way the program stops on a failure.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

void RunTimeError(const std::string& file, const std::string& reason) {
    throw RunTimeFailure{file + " : " + reason};
}

std::optional<std::vector<uint8_t>> ReadFileIfPresent(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    // A directory opens for reading here but could never be opened as a file on the PC.
    struct stat status {};
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        errno = EISDIR;
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    uint8_t block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) RunTimeError(path, std::strerror(error));
    return bytes;
}

void ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) RunTimeError(temporary, std::strerror(errno));
    // The new file keeps the permissions the player gave the old one.
    struct stat old {};
    if (stat(path.c_str(), &old) == 0) fchmod(fileno(file), old.st_mode & 07777);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // On disk before the rename, so that even a power cut leaves the old or the new table.
    written = written && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    const int error = errno;
    if (std::fclose(file) != 0 || !written) {
        const int closeError = written ? errno : error;
        std::remove(temporary.c_str());
        RunTimeError(temporary, std::strerror(closeError));
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        std::remove(temporary.c_str());
        RunTimeError(path, std::strerror(renameError));
    }
}
