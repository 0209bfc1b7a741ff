// The score file lives in the browser's storage: the page puts it in the working directory
// before the program starts. The game writes it, and the files beside it, only under the
// table's hold (at start-up as at each save), so the hold brings in the stored copy first and
// its release stores what was written, before the game goes on. Nothing else looks at the
// files: a poll costs no read. The file is small and the browser's file system keeps times
// only to the second, so its bytes are compared, not its times.
#include <cstdint>
#include <optional>
#include <vector>

#include "backends/web/web_backend.h"
#include "platform/backend.h"
#include "platform/platform.h"

// The table, and beside it the recordings of its games and the statistics, written under the
// table's hold.
static const char* const storedFiles[] = {"scorzant.dta", "scorzant.rec"};
static constexpr int storedFileCount = sizeof storedFiles / sizeof storedFiles[0];

static bool dataFilesBrought = false;

// Each file as it was when the hold began; nothing when it was not there.
static std::optional<std::vector<uint8_t>> storedBytes[storedFileCount];

void ForgetStoredFiles() {
    for (std::optional<std::vector<uint8_t>>& bytes : storedBytes) bytes.reset();
    dataFilesBrought = false;
}

// Stores file i as it is now in the working directory; with `always`, even unchanged since
// the hold began.
static void Store(int i, bool always) {
    // A file removed since is left in the storage: the game writes it again when it saves.
    const std::optional<std::vector<uint8_t>> now = ReadFileIfPresent(storedFiles[i], SIZE_MAX);
    if (!now || (now == storedBytes[i] && !always)) return;
    char reason[300] = "";
    if (!zantel_web_store(storedFiles[i], now->data(), static_cast<int32_t>(now->size()), reason, sizeof reason))
        RunTimeError(storedFiles[i], reason);
}

static int StoredFile(const std::string& path) {
    for (int i = 0; i < storedFileCount; ++i)
        if (path == storedFiles[i]) return i;
    return -1;
}

// Another tab may have saved since this game read the file: the page brings the stored copy
// into the working directory and keeps the storage for this game until the file is stored
// again, so that the game reads, places its score and writes with no other save between.
void BackendHoldFile(const std::string& path) {
    const int i = StoredFile(path);
    if (i < 0) return;
    char reason[300] = "";
    if (!zantel_web_hold(storedFiles[i], reason, sizeof reason)) RunTimeError(storedFiles[i], reason);
    for (int each = 0; each < storedFileCount; ++each)
        storedBytes[each] = ReadFileIfPresent(storedFiles[each], SIZE_MAX);
}

// The data files come over the network while the notice shows: the page begins to ask for them
// as the game starts, and the graphics, which the notice's end opens, wait until they are all in
// the working directory, each under the name the game reads. The title reads the pictures at
// once, the rules screen its rules later.
void BringDataFiles() {
    if (dataFilesBrought) return;
    char name[64] = "";
    char reason[300] = "";
    if (!zantel_web_bring(name, sizeof name, reason, sizeof reason)) RunTimeError(name, reason);
    dataFilesBrought = true;
}

// Stored even when the game wrote nothing new: that ends the page's hold.
void BackendReleaseFile(const std::string& path) {
    const int i = StoredFile(path);
    if (i < 0) return;
    Store(i, true);
    // Then what was written beside it under the hold, each in a store of its own.
    for (int other = 0; other < storedFileCount; ++other)
        if (other != i) Store(other, false);
}
