// What the parts of the browser backend share: the page's own modules (web/page/) hold
// the canvas, the input queue and the browser storage; these procedures of web_library.js
// reach it. Those that wait return to the game only when the browser wakes them, so the
// tab stays idle while nothing happens. Nothing else here is tied to the browser: the tests
// link these files with a page of their own.
#pragma once

#include <cstdint>

// One input record from the page (input_record.def says what each kind and field means).
#define WEB_RECORD_KIND(name, value)
#define WEB_RECORD_FIELD(name) int32_t name = 0;
#define WEB_PLAY_KEY(name, value)
struct WebEvent {
#include "backends/web/input_record.def"
};
#undef WEB_RECORD_KIND
#undef WEB_RECORD_FIELD
#undef WEB_PLAY_KEY

namespace webKind {
#define WEB_RECORD_KIND(name, value) inline constexpr int32_t name = value;
#define WEB_RECORD_FIELD(name)
#define WEB_PLAY_KEY(name, value)
#include "backends/web/input_record.def"
#undef WEB_RECORD_KIND
#undef WEB_RECORD_FIELD
#undef WEB_PLAY_KEY
}  // namespace webKind

// The keys of keyboard play as the page numbers them.
namespace webPlayKey {
#define WEB_RECORD_KIND(name, value)
#define WEB_RECORD_FIELD(name)
#define WEB_PLAY_KEY(name, value) inline constexpr int32_t name = value;
#include "backends/web/input_record.def"
#undef WEB_RECORD_KIND
#undef WEB_RECORD_FIELD
#undef WEB_PLAY_KEY
}  // namespace webPlayKey

extern "C" {
// The oldest input record from the page; false when none is left.
bool zantel_web_next_event(WebEvent* event);
// Sleeps until an input record arrives or, when milliseconds is not negative, that time has
// passed; with animationFrame, until the browser's next display frame instead. forKey tells
// the page that only a key will do, so that a touch screen can offer its keyboard.
void zantel_web_wait(double milliseconds, bool animationFrame, bool forKey);
// Shows 640 x 350 pixels as RGBA bytes.
void zantel_web_present(const uint8_t* rgba);
// Writes a file into the browser's storage and sleeps until it is stored; false (with the
// browser's reason) when the browser refuses.
bool zantel_web_store(const char* name, const uint8_t* bytes, int32_t size, char* reason, int32_t reasonSize);
// Brings the stored copy of a file into the working directory, when the storage holds one, and
// keeps the storage for this game until the file is next stored; sleeps until then. False (with
// the reason) when the storage cannot be read.
bool zantel_web_hold(const char* name, char* reason, int32_t reasonSize);
// Sleeps until the data files of the game's language have come over the network and are in the
// working directory. False, with the file that could not be had and why, when one cannot.
bool zantel_web_bring(char* name, int32_t nameSize, char* reason, int32_t reasonSize);
// The game's active buttons (see ButtonArea), five numbers each: x1, y1, x2, y2, drawn. The
// page widens a finger's tap around them; it gets them again whenever they change.
void zantel_web_buttons(const int32_t* areas, int32_t count);
// The play field is on show, or no longer: the page may then lay the play screen out in parts.
void zantel_web_play_field(bool shown);
// A game is in progress (from its first piece until it ends), or no longer: the page then asks
// before the tab closes or reloads, or no longer does.
void zantel_web_in_progress(bool inProgress);
// Starting the program again would lose the player nothing (the notice, the title, the menu),
// or no longer would: the page then takes a switch of language at once, or waits.
void zantel_web_restart_loses_nothing(bool losesNothing);
// The recording of the game in progress, or of the game just ended (`finished`), as its file
// holds it, and a finished game's points; empty before the first game.
void zantel_web_recording(const uint8_t* bytes, int32_t size, bool finished, int32_t points);
// The program has ended with this exit status.
void zantel_web_ended(int32_t status);
// How many times faster than it was played the page asks a game to be watched; and whether the
// run is that game watched (a recording the rules refuse is not).
int32_t zantel_web_watch_speed();
void zantel_web_watching(bool watching);
// Whether the page started the game in English (else French).
bool zantel_web_english();
// The browser's clock: milliseconds since 1970.
double zantel_web_now();
}

// Shows the screen (and our arrow over it) when anything on show has changed since the last
// time.
void PresentIfChanged();
extern int16_t pointerScreenX, pointerScreenY;
extern bool pointerOverCanvas;
extern bool pointerIsFinger;
extern int16_t heldButtons;

// A key of keyboard play (webPlayKey's number) pressed on the page, or repeated while held:
// true when the game takes it, as a move or a click of the pointer; false leaves it to its old
// path, to type or (Tab past the last button) to move the page's focus. The page asks while
// its key event goes on, between two of the game's sleeps.
bool WebPlayKey(int32_t key, bool repeat);

// Hands the game's active buttons to the page when they have changed since it last got them.
void HandOverButtons();
void HandOverPlayField();
// Forgets what the page was told, as at a fresh start.
void ForgetHandedOver();
// Tells the page when a game has begun or ended since it was last told.
void HandOverGameInProgress();
// Tells the page when starting again has begun, or ceased, to lose nothing.
void HandOverRestartLosesNothing();
// Hands the game's recording to the page whenever the game has reported it anew.
void HandOverRecording();
void ForgetHandedOverRecording();

// Waits, once a run, for the data files the graphics screens read.
void BringDataFiles();

// The backend as a fresh page has it: no pointer, nothing shown, nothing stored, no keys or
// mouse changes counted, and the platform layer reset under it. A page runs the game once;
// the tests run it again and again in one process.
void WebReset();
// Its parts kept by the screen and the files.
void ForgetShownScreen();
void ForgetStoredFiles();
