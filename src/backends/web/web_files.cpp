// The score file lives in the browser's storage: the page puts it in the working directory
// before the program starts, and each time the game has written it anew, it goes back to the
// storage before the game goes on. The file is small and the browser's file system keeps
// times only to the second, so its bytes are compared, not its times.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "backends/web/web_backend.h"
#include "platform/backend.h"
#include "platform/platform.h"

static const char* const storedFiles[] = {"scorzant.dta"};
static constexpr int storedFileCount = sizeof storedFiles / sizeof storedFiles[0];

// Each file as the storage holds it; nothing when it was not there.
static std::optional<std::vector<uint8_t>> storedBytes[storedFileCount];

void NoteStoredFiles() {
    for (int i = 0; i < storedFileCount; ++i) storedBytes[i] = ReadFileIfPresent(storedFiles[i], SIZE_MAX);
}

void ForgetStoredFiles() {
    for (std::optional<std::vector<uint8_t>>& bytes : storedBytes) bytes.reset();
}

void StoreChangedFiles() {
    for (int i = 0; i < storedFileCount; ++i) {
        // A file removed since is left in the storage: the game writes it again when it saves.
        std::optional<std::vector<uint8_t>> now = ReadFileIfPresent(storedFiles[i], SIZE_MAX);
        if (!now || now == storedBytes[i]) continue;
        char reason[300] = "";
        const bool stored = zantel_web_store(storedFiles[i], now->data(), static_cast<int32_t>(now->size()),
                                             reason, sizeof reason);
        // A refusal ends the program; the copy is not offered again as it ends, which would only
        // wait for the same answer a second time.
        storedBytes[i] = std::move(now);
        if (!stored) RunTimeError(storedFiles[i], reason);
    }
}

// For now the stored copy is brought in once at start and written back after each poll.
void BackendHoldFile(const std::string&) {}
void BackendReleaseFile(const std::string&) {}
