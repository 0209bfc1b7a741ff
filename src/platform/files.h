// What the reading and the saving of data files share, inside the platform layer.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Opens a data file with `access` (O_RDONLY or O_RDWR) and fills `status`. -1, with errno
// set, when it cannot be opened; a directory cannot (EISDIR). Anything else that is not a
// regular file, a FIFO or a device, stops the program: it could hang the game or never end.
int OpenDataFile(const std::string& path, int access, struct stat& status);
// At most `limit` bytes from `offset` on (fewer at the end of the file); `size` is the file's
// size as last seen, to size the buffer once. A read error closes the file and stops the
// program.
std::vector<uint8_t> ReadAt(int file, const std::string& path, off_t offset, size_t limit, off_t size);
// Puts a new file holding the bytes at `final`, which is no symbolic link, in one step: a
// crash leaves the old file or the new one. The new file is written whole and to disk under a
// fresh name beside `final`, made there and then, and removed again on any failure; with
// `like`, the file it replaces, it keeps that file's owner, group and mode. 0, or the error:
// it never stops the program.
int ReplaceWithNewFile(const std::string& final, const std::vector<uint8_t>& bytes, const struct stat* like);
