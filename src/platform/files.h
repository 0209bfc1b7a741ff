// What reading and saving files share, inside the platform layer: the one way a file is found
// through symbolic links and opened, and the one way a file is saved.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Which symbolic links at a file's name are followed.
enum class LinkRule {
    // As the kernel's own protection for shared folders does: a link in a sticky folder that
    // anybody may write to is followed only when it belongs to the player or to the folder's
    // owner. Anybody could have planted any other one there.
    AsTheKernel,
    // Only the player's own links, and only to a file in the same folder: a private file,
    // never written anywhere its folder does not say.
    PlayersOwnInFolder,
};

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

// How a file is saved.
struct SaveRules {
    LinkRule links;
    // Bytes after the new start copied into the new file; with a longer tail the new start
    // is written in place instead. Ignored for a whole file.
    size_t keptTail;
    // The file becomes the new bytes alone; otherwise they are written over its start.
    bool wholeFile;
};

// The one way a file is saved. Normally a new file, with the old one's owner, group and mode
// and whatever is kept of it, is written whole and to disk beside it under a fresh name and
// then takes its name in one step: a crash leaves the old file or the new one. Where no new
// file can take its place (a folder the player may not write to, a sticky folder, a file of
// another user, a full disk), or for a second hard link or a longer tail, the bytes are
// written in place. A missing file is made. With PlayersOwnInFolder a file of another user is
// never written. Any failure stops the program (a caller that must stay silent catches it).
void SaveFile(const std::string& path, const std::vector<uint8_t>& bytes, const SaveRules& rules);

// Makes the file whole or not at all beside its place, as a save does, and gives it its name
// only while nothing has that name. False, with nothing made, when something has.
bool CreateFile(const std::string& path, const std::vector<uint8_t>& bytes, LinkRule rule);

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

// Removes the copies of the file that saves were killed while writing, beside it: only the
// game's own, as a save leaves them (the player's, of the save's naming, with the file's owner,
// group and mode, a single name), and none that a running game is writing.
void RemoveStrays(const std::string& path, LinkRule rule);
