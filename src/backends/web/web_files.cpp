// The score file lives in the browser's storage: the page puts it in the working directory
// before the program starts, and each time the game has written it anew, it goes back to the
// storage before the game goes on; a save brings in the stored copy first. The file is small
// and the browser's file system keeps times only to the second, so its bytes are compared,
// not its times.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "backends/web/web_backend.h"
#include "platform/backend.h"
#include "platform/platform.h"

// The table, and beside it the recordings of its games and the statistics, written under the
// table's hold.
static const char* const storedFiles[] = {"scorzant.dta", "scorzant.rec"};
static constexpr int storedFileCount = sizeof storedFiles / sizeof storedFiles[0];

// Each file as the storage holds it; nothing when it was not there.
static std::optional<std::vector<uint8_t>> storedBytes[storedFileCount];

void NoteStoredFiles() {
    for (int i = 0; i < storedFileCount; ++i) storedBytes[i] = ReadFileIfPresent(storedFiles[i], SIZE_MAX);
}

void ForgetStoredFiles() {
    for (std::optional<std::vector<uint8_t>>& bytes : storedBytes) bytes.reset();
}

// Stores file i as it is now in the working directory; with `always`, even unchanged.
static void Store(int i, bool always) {
    // A file removed since is left in the storage: the game writes it again when it saves.
    std::optional<std::vector<uint8_t>> now = ReadFileIfPresent(storedFiles[i], SIZE_MAX);
    if (!now || (now == storedBytes[i] && !always)) return;
    char reason[300] = "";
    const bool stored = zantel_web_store(storedFiles[i], now->data(), static_cast<int32_t>(now->size()),
                                         reason, sizeof reason);
    // A refusal ends the program; the copy is not offered again as it ends, which would only
    // wait for the same answer a second time.
    storedBytes[i] = std::move(now);
    if (!stored) RunTimeError(storedFiles[i], reason);
}

void StoreChangedFiles() {
    for (int i = 0; i < storedFileCount; ++i) Store(i, false);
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
    // The page brings in with the table what is written beside it under its hold.
    NoteStoredFiles();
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
