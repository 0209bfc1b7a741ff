// What the platform layer's reading and saving of files share, and nothing outside it uses:
// the one way a file is found through symbolic links and opened, and how a save names its new
// copies.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// The folder a file is in once its links are followed, held open so that nothing swapped in
// on the way later can move it, and the file's name there. `folder` is -1, with errno set,
// when there is no such folder.
struct FilePlace {
    int folder = -1;
    std::string name;
};

// Follows the links at `path` by `rule`; a link the rule refuses stops the program with an
// error that names the file.
FilePlace FindFile(const std::string& path, LinkRule rule);

// Finds the file by `rule` and opens it with `access` (O_RDONLY or O_RDWR), never through a
// link, and fills `status`: the file opened is the one checked. -1, with errno set, when it
// cannot be opened (a directory cannot: EISDIR); `place` is then still found when its folder
// is, so that the file can be made there. Anything else that is not a regular file, a FIFO or
// a device, stops the program: it could hang the game or never end.
int OpenFoundFile(const std::string& path, LinkRule rule, int access, struct stat& status, FilePlace& place);

// At most `limit` bytes from `offset` on (fewer at the end of the file); `size` is the file's
// size as last seen, to size the buffer once. A read error closes the file and stops the
// program.
std::vector<uint8_t> ReadAt(int file, const std::string& path, off_t offset, size_t limit, off_t size);

// Makes a new file named `name` in the file's folder, whole and on disk before it takes that
// name, as long as nothing has it; written under a name of the file's own new copies, with the
// owner, group and mode of `like` when given. 0 or the error (EEXIST when the name is taken),
// after which nothing new is left.
int PutNewFileBeside(const FilePlace& place, const std::string& name, const std::vector<uint8_t>& bytes,
                     const struct stat* like);

// What a save's new copy of a file is named by: "NAME.zantel-", four random letters or digits,
// then two that follow from those four and NAME. A name a player gives a copy of his own
// ("NAME.zantel-backup") is then hardly ever one, so the clean-up leaves it.
inline constexpr char newCopyMark[] = ".zantel-";
inline constexpr size_t newCopyLetters = 6;
std::string NewCopyName(const std::string& fileName, const uint8_t (&random)[4]);
bool IsNewCopyName(const std::string& name, const std::string& fileName);
