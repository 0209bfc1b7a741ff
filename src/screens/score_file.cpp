// The ten best scores, their file "scorzant.dta" and the entry of a new name.
#include <cerrno>
#include <cstring>

#include "field/field.h"
#include "platform/platform.h"
#include "recording/recording.h"
#include "render/render.h"
#include "screens/screens.h"

ScoreEntry scoreTable[11];

void ResetScoreTable() {
    for (ScoreEntry& entry : scoreTable) entry = {};
}

static const char* const scoreFileName = "scorzant.dta";
static constexpr size_t slotBytes = 13;
static constexpr size_t tableBytes = 10 * slotBytes;

// A slot on disk: the length byte, the eight name bytes as they lie, the score little-endian.
static void PackSlot(const ScoreEntry& entry, uint8_t* slot) {
    slot[0] = entry.nameLength;
    std::memcpy(slot + 1, entry.name, 8);
    const auto value = static_cast<uint32_t>(entry.score);
    for (int b = 0; b < 4; ++b) slot[9 + b] = static_cast<uint8_t>(value >> (8 * b));
}

static void UnpackSlot(const uint8_t* slot, ScoreEntry& entry) {
    // The game never writes a longer name; a file that holds one shows its first eight.
    entry.nameLength = slot[0] > 8 ? 8 : slot[0];
    std::memcpy(entry.name, slot + 1, 8);
    uint32_t value = 0;
    for (int b = 0; b < 4; ++b) value |= static_cast<uint32_t>(slot[9 + b]) << (8 * b);
    entry.score = static_cast<int32_t>(value);
}

static std::vector<uint8_t> PackTable() {
    std::vector<uint8_t> bytes(tableBytes);
    for (int i = 1; i <= 10; ++i) PackSlot(scoreTable[i], bytes.data() + (i - 1) * slotBytes);
    return bytes;
}

// The table as the file holds it; nothing when the file is gone. A file that cannot be read as
// a table stops the program.
static std::optional<std::vector<uint8_t>> ReadTable() {
    // Opened for reading and writing, as the table is written back: a file that cannot be
    // written to is not taken.
    std::optional<std::vector<uint8_t>> bytes = ReadFileIfPresent(scoreFileName, tableBytes, true);
    if (bytes && bytes->size() < tableBytes) RunTimeError(scoreFileName, "fichier trop court");
    if (bytes)
        for (int i = 1; i <= 10; ++i) UnpackSlot(bytes->data() + (i - 1) * slotBytes, scoreTable[i]);
    return bytes;
}

// Whatever follows the tenth slot stays where it was: up to 64 KiB of it go into the new file;
// a longer tail is not read, and the table is then written over the file's start in place.
static constexpr size_t keptTail = 64 * 1024;

// Puts `entry` at its rank: below every entry not smaller, the entries below one place down
// and the tenth lost. Only the name's own bytes of the slot change. The place taken, or 0.
static int PlaceScore(const ScoreEntry& entry) {
    if (entry.score <= scoreTable[10].score) return 0;
    int i = 10;
    while (i > 0 && scoreTable[i].score < entry.score) {
        if (i > 1) scoreTable[i] = scoreTable[i - 1];
        --i;
    }
    ScoreEntry& placed = scoreTable[i + 1];
    placed.nameLength = entry.nameLength;
    std::memcpy(placed.name, entry.name, entry.nameLength);
    placed.score = entry.score;
    return i + 1;
}

// Under the hold, with the table as the file holds it: the scores other games kept aside go
// in, oldest first, and are saved; only then are their files removed (a kill in between
// could at worst take one in twice, never lose it).
static void TakeInScoresKeptAside() {
    const std::vector<AsideFile> aside = KeptAside(scoreFileName, slotBytes);
    if (aside.empty()) return;
    for (const AsideFile& file : aside) {
        ScoreEntry entry{};
        UnpackSlot(file.bytes.data(), entry);
        PlaceScore(entry);
    }
    // Their games were not recorded beside the table; those they push out leave it.
    if (!watchingGame) KeepTableRecordings(0);
    SaveFile(scoreFileName, PackTable(), {LinkRule::AsTheKernel, keptTail, false});
    DropAside(scoreFileName, aside);
}

// Runs `change` on the table as the file holds it now, under the hold; false, with nothing
// done, when another game holds the file (after waiting for its turn with `waitForTurn`).
template <typename Change>
static bool UnderHold(bool waitForTurn, Change change) {
    if (!HoldDataFile(scoreFileName, waitForTurn)) return false;
    try {
        change();
    } catch (const RunTimeFailure&) {
        ReleaseDataFile(scoreFileName);
        throw;
    }
    ReleaseDataFile(scoreFileName);
    return true;
}

// Takes in what is kept aside when no other game holds the file now, without waiting. False
// while something is still kept aside.
static bool SettleScoresKeptAside() {
    if (KeptAside(scoreFileName, slotBytes).empty()) return true;
    return UnderHold(false, [] {
               if (ReadTable()) TakeInScoresKeptAside();
           }) &&
           KeptAside(scoreFileName, slotBytes).empty();
}

// The table as the file holds it, or the first table in a new file.
static void ReadOrCreateTable() {
    if (ReadTable()) return;
    const int openError = errno;
    for (int i = 1; i <= 10; ++i) {
        scoreTable[i] = ScoreEntry{4, {'t', 'o', 't', 'o', 0, 0, 0, 0}, 1600 - 100 * i};
    }
    // Something there that could not be opened (a read-only file, a directory) is left alone;
    // creating it anew then fails.
    if (!CreateFile(scoreFileName, PackTable(), LinkRule::AsTheKernel))
        RunTimeError(scoreFileName, std::strerror(openError));
}

// Under the hold, as every write of the file: a backend that keeps the file elsewhere brings in
// its freshest copy first and keeps the one made here, and what other games kept aside goes in.
// Start-up does not wait for a game that holds the file: that file is there, and a save puts
// its new table in place whole, so it is read as it is.
void LoadScoreFile() {
    RemoveStrays(scoreFileName, LinkRule::AsTheKernel);
    if (!UnderHold(false, [] {
            ReadOrCreateTable();
            TakeInScoresKeptAside();
        }))
        ReadOrCreateTable();
}

// The entry a name entry has kept already (the player may not have come back) is the one at
// this score with the name kept: it takes the new name where it now stands. The first such
// entry is taken; another game's of the same name and score would be the same entry. Its place,
// or 0.
static int RenameKeptEntry(const std::string& kept, const std::string& name) {
    for (int i = 1; i <= 10; ++i) {
        ScoreEntry& entry = scoreTable[i];
        if (entry.score != score || std::string(entry.name, entry.nameLength) != kept) continue;
        entry.nameLength = static_cast<uint8_t>(name.size() > 8 ? 8 : name.size());
        std::memcpy(entry.name, name.data(), entry.nameLength);
        return i;
    }
    return 0;
}

// Another game may have saved since this one read the table: under the hold, the table is read
// again as the file holds it now, the score placed in it (or the entry kept earlier renamed),
// and that table written and shown, with whatever other games kept aside. A file gone meanwhile
// is made anew from the table in memory; one that cannot be read as a table is not written
// over, and the program stops as it would at start-up. While another game holds the file past
// the wait (stopped, or stalled on a slow disk), nothing is written to it: the score is kept
// aside beside it, and shown.
static void SaveScore(const std::string& name, const std::optional<std::string>& kept) {
    ScoreEntry entry{static_cast<uint8_t>(name.size() > 8 ? 8 : name.size()), {}, score};
    std::memcpy(entry.name, name.data(), entry.nameLength);
    const bool saved = UnderHold(true, [&] {
        if (!ReadTable() && errno != ENOENT) RunTimeError(scoreFileName, std::strerror(errno));
        int place = kept ? RenameKeptEntry(*kept, name) : 0;
        if (place == 0) place = PlaceScore(entry);
        // The recordings first: a save killed between the two leaves a recording that no entry
        // takes, never an entry with another game's recording.
        if (!watchingGame) KeepTableRecordings(place);
        SaveFile(scoreFileName, PackTable(), {LinkRule::AsTheKernel, keptTail, false});
        TakeInScoresKeptAside();
    });
    if (saved) return;
    std::vector<uint8_t> slot(slotBytes);
    PackSlot(entry, slot.data());
    KeepAside(scoreFileName, slot);
    if (!kept || RenameKeptEntry(*kept, name) == 0) PlaceScore(entry);
}

// The name's next key. Whenever the player may not come back first (a page in the background
// may be closed unseen), the name so far is saved at once, and the entry goes on: the name
// finished then replaces it.
static uint8_t NextNameKey(const std::string& name, std::optional<std::string>& kept) {
    for (;;) {
        if (const std::optional<uint8_t> key = GetKeyUnlessAway()) return *key;
        SaveScore(name, kept);
        kept = name;
    }
}

std::string EnterName(std::optional<std::string>& kept) {
    std::string name;
    int n = 1;
    uint8_t key = NextNameKey(name, kept);
    while (key >= 65 && key <= 122 && n <= 8) {
        name += static_cast<char>(key);
        DrawText(520 + 9 * n, 220, std::string(1, static_cast<char>(key)));
        key = NextNameKey(name, kept);
        ++n;
    }
    // The key that ended the name is dropped.
    return name;
}

void AddHighScore() {
    // Only a score that beats the tenth has a place; any other would land past the table.
    if (score <= scoreTable[10].score) return;
    HidePointer();
    DrawPanel(400, 200, 600, 250, 2, 10, true);
    SetDrawColour(0);
    DrawText(420, 220, InGameLanguage("VOTRE NOM :", "YOUR NAME:"));
    std::optional<std::string> kept;
    const std::string name = EnterName(kept);
    ShowPointer();
    SaveScore(name, kept);
}

void ShowHighScores() {
    const bool keptAside = !SettleScoresKeptAside();
    ClearWorkArea();
    DrawPanel(40, 45, 240, 260, 1, 10, true);
    SetDrawColour(0);
    HidePointer();
    DrawText(70, 55, InGameLanguage("LES MEILLEURS", "BEST SCORES"));
    for (int i = 1; i <= 10; ++i) {
        const ScoreEntry& entry = scoreTable[i];
        DrawText(50, 70 + 15 * i, std::string(entry.name, entry.nameLength));
        DrawText(180, 70 + 15 * i, std::to_string(entry.score));
    }
    // Under the table, where nothing else is drawn: a score not yet in the file.
    if (keptAside) {
        SetDrawColour(15);
        DrawText(40, 290,
                 InGameLanguage("Score gard\x82 \x85 part : un autre jeu tient le fichier des scores.",
                                "Score kept aside: another game holds the score file for now."));
        SetDrawColour(0);
    }
    ShowPointer();
}
