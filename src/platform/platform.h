// Everything the game takes from the machine: screen, adapter, mouse, keyboard, text
// screen, clock, random numbers and files. The game sees only these procedures; which
// backend (a real window or a test script) stands behind them is decided at link time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ---- Graphics surface -------------------------------------------------------------

inline constexpr int screenWidth = 640;
inline constexpr int screenHeight = 350;

struct PaletteEntry {
    uint8_t red, green, blue;  // six-bit intensities, 0..63
};

// One colour index 0..15 per pixel, row by row.
extern uint8_t surfacePixels[screenHeight][screenWidth];
extern PaletteEntry surfacePalette[16];
// Raised by every change of pixels or palette, so a backend knows when to present.
extern uint32_t surfaceGeneration;
extern bool surfaceOpen;
// While set, drawing, pasting and capturing change nothing: for playing a game by its rules
// alone, where nobody looks, at a tenth of the cost.
extern bool drawingSuspended;

void OpenSurface();
void CloseSurface();
int16_t ScreenMaxX();
int16_t ScreenMaxY();
void SetPaletteEntry(int colour, int red, int green, int blue);
void SetDrawColour(int colour);
void SetFillColour(int colour);
void FillBar(int x1, int y1, int x2, int y2);
void DrawRectangle(int x1, int y1, int x2, int y2);
void DrawLine(int x1, int y1, int x2, int y2);
void DrawText(int x, int y, const std::string& text);  // code page 437 bytes
int32_t ImageBytes(int x1, int y1, int x2, int y2);
void CaptureImage(int x1, int y1, int x2, int y2, uint8_t* buffer);
void PasteImage(int x, int y, const uint8_t* buffer);
// Whether a stored picture's header fits in its size bytes and announces no more rows than
// they hold, so that pasting it reads nothing beyond them.
bool PictureIsWhole(const uint8_t* picture, size_t size);

// The 8 x 8 glyph of a code page 437 character: row r is byte r, leftmost pixel in bit 7.
const uint8_t* Glyph(uint8_t character);

// ---- Display adapter registers ----------------------------------------------------
// Plain state standing in for the adapter's write mode, map mask and bit mask, so that
// the band copy can leave them as drawing expects them.

struct AdapterRegisters {
    uint8_t writeMode;
    uint8_t mapMask;
    uint8_t bitMask;
};
extern AdapterRegisters adapter;
void SetAdapterWriteMode(uint8_t mode);
void RestoreAdapterDefaults();
// A step of a band copy is done: it is shown, paced at about a display frame a step, so the
// slide is seen.
void ShowBandStep();

// ---- Mouse driver -----------------------------------------------------------------

// The driver's show level: the pointer shows only at 0; a hide lowers it, a show raises it
// but never above 0.
extern int pointerLevel;
// The driver's services by function number in ax (0 reset, 1 show, 2 hide, 3 status).
void MouseCall(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx);
int16_t MouseReset();
void ShowPointer();
void HidePointer();
void ReadMouseStatus(int16_t& buttons, int16_t& x, int16_t& y);

// ---- Keyboard ---------------------------------------------------------------------

inline constexpr uint8_t KeyEnter = 13;
inline constexpr uint8_t KeyEscape = 27;
inline constexpr uint8_t KeyBackspace = 8;

bool KeyWaiting();
uint8_t GetKey();
// Set by a backend while the game waits for a key, when the player may never come back to it
// (a page put in the background may be closed unseen). GetKeyUnlessAway then returns nothing,
// once the keys already typed are taken, so that the game keeps what was typed at once; the
// wait goes on with the next call.
extern bool playerMayBeGone;
std::optional<uint8_t> GetKeyUnlessAway();
// Backends put typed characters here; a key without a character is 0 then its scan code.
void PushKey(uint8_t character);
void ClearKeyBuffer();

// ---- Text screen (before graphics only) ---------------------------------------------

inline constexpr int textColumns = 80;
inline constexpr int textRows = 25;
extern uint8_t textCells[textRows][textColumns];
extern int textCursorColumn, textCursorRow;  // counted from 1
void ClearTextScreen();
void SetTextCursor(int column, int row);
void WriteTextLine(const std::string& text);

// ---- Clock ------------------------------------------------------------------------

struct ClockReading {
    uint16_t hour, minute, second, hundredths;
};
ClockReading ReadClock();

// ---- Random generator -------------------------------------------------------------

extern uint32_t randomSeed;  // the generator's whole state
void SeedFromClock();
int RandomBelow(int n);

// ---- Buttons on show ----------------------------------------------------------------
// The areas a click on one of the game's active buttons must hit, in the order the keys are to
// walk them (the screen's own buttons first, the one that ends the program last; where two
// overlap, the one the game tests first comes first), so that a backend can widen a finger's
// tap around a button or walk the buttons with the keyboard without knowing the game. `drawn` is false for the invisible hit areas (the whole
// title screen). The game reports them whenever it switches buttons on or off.

struct ButtonArea {
    int16_t x1, y1, x2, y2;  // inclusive corners, screen pixels
    bool drawn;
};
inline constexpr int maxButtonsOnShow = 10;
extern ButtonArea buttonsOnShow[maxButtonsOnShow];
extern int buttonsOnShowCount;
void ReportButtonsOnShow(const ButtonArea* areas, int count);

// ---- Play field on show -------------------------------------------------------------
// Where the board's cells and the next-piece box lie while a game is on screen, so that a
// backend can walk the cells with the keyboard and take the piece up without knowing the
// game. The game reports it whenever it sets up a screen.

struct PlayFieldArea {
    int16_t boardX, boardY;  // the top-left pixel of the top-left cell
    int16_t cellWidth, cellHeight;
    int16_t columns, rows;
    ButtonArea pieceBox;  // a press here takes the piece up; (x1, y1) is where the piece lies
};
extern PlayFieldArea playFieldOnShow;
extern bool playFieldShown;
void ReportPlayField(bool shown, const PlayFieldArea& area);
// The piece a drag carries, where the game has drawn it: its black ground, one cell wide or two,
// and the row of rope below it. `drawn` is false while no drag goes on. A backend shows a piece
// the keys carry lifted off this place, so that it never looks placed already.
extern ButtonArea carriedPieceOnShow;
void ReportCarriedPiece(const ButtonArea& area);

// ---- A game in progress -------------------------------------------------------------
// From the first piece placed until the game ends: what a player would lose by closing the
// window or the page, so that a backend can ask first without knowing the game.
extern bool gameInProgress;
void ReportGameInProgress(bool inProgress);

// ---- Keys read on show --------------------------------------------------------------
// Whether the screen on show reads the keys as they come (the title, where Escape ends the
// program). On the other graphics screens a key waits in the keyboard buffer for the next
// reader, the name entry, so a backend keeps from the buffer every key it takes as play.
extern bool keysReadOnShow;
void ReportKeysRead(bool read);

// ---- A restart that loses nothing ---------------------------------------------------
// Where starting the program again would cost the player nothing (the notice, the title, the
// menu), so that a backend can start it again, in another language, without knowing the game.
extern bool restartLosesNothing;
void ReportRestartLosesNothing(bool losesNothing);

// ---- The game's recording ----------------------------------------------------------
// The recording of the game in progress, or of the game just ended, as its file holds it
// (docs/recordings.md), reported after every event that changes the game, so that a backend
// can keep it (a page reloaded brings the game back) without knowing the game. Empty before
// the first game. `recordingGeneration` rises with every report.
extern std::vector<uint8_t> recordingOnShow;
extern bool recordingFinished;
extern uint32_t recordingGeneration;
void ReportGameRecording(std::vector<uint8_t> bytes, bool finished);
// The points of the game just finished, as the best scores take them (0 before any end).
extern int32_t recordingScore;
void ReportGameScore(int32_t points);

// ---- A game watched again -------------------------------------------------------------
// Mouse readings that stand in for the player's while a recorded game is played back through
// the game itself. Each is due `afterHundredths` of the clock after the one before (the first
// after the first mouse reading that follows the call); between them the last one stands. The
// player's own mouse and keys only stop the watching: a button pressed or a key typed ends the
// program as a closed window does, and so does the last reading once it is due.
struct PlayedReading {
    int16_t buttons, x, y;
    uint32_t afterHundredths;
};
void PlayBackMouse(std::vector<PlayedReading> readings);
extern bool mousePlayedBack;
// For a backend's mouse reading: how long it may sleep before the next played reading is due;
// -1 when nothing is played back.
int32_t PlayedReadingDueInMilliseconds();

// ---- Language ---------------------------------------------------------------------

// The language of every text the game shows. The program chooses it before the game starts
// (from the command line, the settings file, the locale or the page) and the game only reads
// it; what the player types and the files the game writes are the same in both.
enum class Language : uint8_t { French, English };
extern Language gameLanguage;  // French until the program says otherwise
// The text of the two that is in the game's language.
inline const char* InGameLanguage(const char* french, const char* english) {
    return gameLanguage == Language::English ? english : french;
}
// "fr" and "en", the names the command line, the settings file and the page give; nothing for
// any other name.
std::optional<Language> LanguageNamed(std::string_view name);
const char* LanguageName(Language language);
// The language the locale names, from the usual variables in their order of precedence (each
// may be null, an empty one counts as unset): nothing when it names neither of the two, as
// "C", "C.UTF-8" and "POSIX" name no language at all.
std::optional<Language> LocaleLanguage(const char* lcAll, const char* lcMessages, const char* lang);

// ---- Window -----------------------------------------------------------------------

// Set when the player closes the window: the game ends as by "Quitter".
extern bool closeRequested;
// The game has decided to end (Escape on the title): from here on no reading of the mouse or
// the keys waits for input. Cleared when graphics open, as a new run begins.
void AnnounceEnding();

// ---- Files and run-time errors ------------------------------------------------------

// Stops the program: the message goes to standard error and the exit status is non-zero.
[[noreturn]] void RunTimeError(const std::string& file, const std::string& reason);
struct RunTimeFailure {
    std::string message;
};
// Which symbolic links at a file's name are followed, for reading and saving alike.
enum class LinkRule {
    // As the kernel's own protection for shared folders does: a link in a sticky folder that
    // anybody may write to is followed only when it belongs to the player or to the folder's
    // owner. Anybody could have planted any other one there.
    AsTheKernel,
    // Only the player's own links, wherever they lead, as a link into a dotfiles folder: the
    // player put them there. Anyone else's link is not followed, and a file of another user
    // is never written.
    PlayersOwn,
};
// The file's first bytes, at most `limit` of them, or nothing when it cannot be opened (errno
// says why; a directory cannot). With `forUpdate` it is opened for writing too, so a file the
// game could not write back does not count as opened. Anything else that is not a regular
// file (a FIFO, a device) stops the program, as does a read error. A symbolic link is followed
// only as `links` says (by default where the kernel's protection of shared folders would
// follow it); any other one stops the program.
std::optional<std::vector<uint8_t>> ReadFileIfPresent(const std::string& path, size_t limit,
                                                      bool forUpdate = false,
                                                      LinkRule links = LinkRule::AsTheKernel);
// How a file is saved.
struct SaveRules {
    LinkRule links;
    // Bytes after the new start copied into the new file; with a longer tail the new start
    // is written in place instead. Ignored for a whole file.
    size_t keptTail;
    // The file becomes the new bytes alone; otherwise they are written over its start, and
    // whatever follows them is kept.
    bool wholeFile;
};
// The one way a file is saved, through the links the rule follows. Normally a new file, with
// the old one's owner, group and mode and whatever is kept of it, is written whole and to disk
// beside it under a fresh name and then takes its name in one step: a crash never leaves a torn
// file. Where no new file can take its place (a folder the player may not write to, a sticky
// folder, a file of another user, a full disk), or for a second hard link or a longer tail,
// the bytes are written in place. A missing file (removed since it was read) is made anew. With
// PlayersOwn a file of another user is never written. Failures stop the program (a
// caller that must stay silent catches them).
void SaveFile(const std::string& path, const std::vector<uint8_t>& bytes, const SaveRules& rules);
// Creates the file whole or not at all: written beside its place under a fresh name, put on
// disk, and only then given its name. False, with nothing made, when something already has the
// name; any other failure (a full disk, a file size limit) stops the program and leaves no file.
bool CreateFile(const std::string& path, const std::vector<uint8_t>& bytes, LinkRule rule);
// Removes what saves killed on the way left beside the file: only the game's own copies, as a
// save leaves them (the running player's, of the save's naming, with the file's owner, group
// and mode, a single name), and none that a running game is still writing. Every save does it
// too.
void RemoveStrays(const std::string& path, LinkRule rule);
// Around a read-insert-write of a data file shared with other games running at once: the file
// is held from the moment it is read again until it is written, and nothing writes it without
// holding it. With `waitForTurn`, another game's hold is waited for, but not longer than
// holdWaitMilliseconds: a game stopped while it held the file must not stop this one. True
// once the file is held (or there is nothing to hold: no file yet, or a file system without
// locks); false when another game holds it still, and then nothing is held and nothing is to
// be written to it.
// Every hold is released, also when the write stops the program.
bool HoldDataFile(const std::string& path, bool waitForTurn);
void ReleaseDataFile(const std::string& path);
// Two seconds, far longer than a read-insert-write takes; the tests of a stopped game shorten
// it, and ResetHoldWait gives it back.
extern long holdWaitMilliseconds;
void ResetHoldWait();
// Bytes kept aside beside a data file (in "NAME.zantel-aside-" and six letters or digits), made
// whole or not at all, for a later save under the hold to take in: what could not be written
// while another game held the file. Failures stop the program.
void KeepAside(const std::string& path, const std::vector<uint8_t>& bytes);
// What is kept aside beside the file: the running player's own files of that naming, of
// `size` bytes each, oldest first. None where they could not be removed once taken in.
struct AsideFile {
    std::string name;
    uint64_t device, inode;
    std::vector<uint8_t> bytes;
};
std::vector<AsideFile> KeptAside(const std::string& path, size_t size);
// Removes those files, once what they kept is in the file; one changed since is left.
void DropAside(const std::string& path, const std::vector<AsideFile>& files);

// ---- Code page 437 --------------------------------------------------------------------

int UnicodeToCp437(char32_t character);  // -1 when the character has no code
std::string Utf8ToCp437(std::string_view text, char unknown = '?');
