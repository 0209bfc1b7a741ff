// Holding a data file for a read-insert-write, so that games running at once take turns: an
// advisory lock on the file, taken for the read-insert-write only.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/platform.h"

// A game that holds the file for longer than this has stopped (suspended, or hung) or is held
// up by a slow disk: this one stops waiting rather than hang too, and writes nothing to the
// file. A read-insert-write takes milliseconds.
static constexpr long holdWaitInPlay = 2000;
long holdWaitMilliseconds = holdWaitInPlay;
static constexpr long holdStepMilliseconds = 10;

static int heldFile = -1;
static std::string heldPath;

// Whether `file` is still the file the name gives: a save puts a new file in its place.
static bool StillNamed(const std::string& path, int file) {
    const FilePlace place = FindFile(path, LinkRule::AsTheKernel);
    if (place.folder < 0) return false;
    struct stat there {
    }, held{};
    const bool same = fstatat(place.folder, place.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
                      fstat(file, &held) == 0 && there.st_dev == held.st_dev && there.st_ino == held.st_ino;
    close(place.folder);
    return same;
}

bool HoldDataFile(const std::string& path, bool waitForTurn) {
    BackendHoldFile(path);
    for (long waited = 0;;) {
        struct stat status {};
        FilePlace place;
        const int file = OpenFoundFile(path, LinkRule::AsTheKernel, O_RDONLY, status, place);
        if (place.folder >= 0) close(place.folder);
        // No file to hold: one made now is made whole or not at all.
        if (file < 0) return true;
        if (flock(file, LOCK_EX | LOCK_NB) == 0) {
            if (StillNamed(path, file)) {
                heldFile = file;
                heldPath = path;
                return true;
            }
            close(file);
            continue;
        }
        // A file system without locks: nothing to wait for, nobody to take turns with.
        const bool busy = errno == EWOULDBLOCK || errno == EINTR;
        close(file);
        if (!busy) return true;
        if (!waitForTurn || waited >= holdWaitMilliseconds) {
            BackendReleaseFile(path);
            return false;
        }
        const timespec step{0, holdStepMilliseconds * 1000000};
        nanosleep(&step, nullptr);
        waited += holdStepMilliseconds;
    }
}

void ResetHoldWait() { holdWaitMilliseconds = holdWaitInPlay; }

void ReleaseDataFile(const std::string& path) {
    if (heldFile >= 0 && path == heldPath) {
        close(heldFile);
        heldFile = -1;
    }
    BackendReleaseFile(path);
}
