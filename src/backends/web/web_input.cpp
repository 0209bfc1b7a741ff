// The browser behind the game's polls: mouse readings, keys, the clock and the band-scroll
// steps. The game polls without pause, as it did on the PC; here a poll that finds nothing
// new shows the screen if it changed and then sleeps until the page reports an input event,
// so the tab uses no processor while the player thinks. No timer wakes it, except for the
// notice, which ends by itself after its ten seconds. The keys of keyboard play become moves
// and clicks of the same pointer, as in the window.
#include "backends/shared/key_wait.h"
#include "backends/shared/keyboard_play.h"
#include "backends/shared/local_clock.h"
#include "backends/shared/mouse_changes.h"
#include "backends/shared/window_area.h"
#include "backends/web/web_backend.h"
#include "platform/backend.h"

int16_t pointerScreenX = 0, pointerScreenY = 0;
bool pointerOverCanvas = false;
bool pointerIsFinger = false;
int16_t heldButtons = 0;
// The buttons the page's pointer holds; heldButtons adds the one the keys hold while they
// carry a piece.
static int16_t mouseButtons = 0;
// The game waits for a key (a name for the best scores): the keys of keyboard play type.
static bool waitingForKey = false;

// What a press on the canvas gives the text screen: a phone has no key to press for the
// notice, and a click ends it in the same way.
static constexpr uint8_t tapKey = ' ';
static bool touchSpent = false;

// The notice shows for ten seconds unless a key is pressed. A key poll on the text screen
// sleeps until then; should the game still find the time not over, it looks again twice a
// second.
static constexpr double noticeMs = 10000 + 20;
static constexpr double textRetryMs = 500;
extern double textShownAt;  // when the text screen last changed on the canvas

// A finger's touch that began in the next-piece box, and where: it carries the piece.
static bool fingerCarrying = false;
static int16_t fingerHomeX = 0, fingerHomeY = 0;

void WebReset() {
    ResetPlatform();
    pointerScreenX = pointerScreenY = 0;
    pointerOverCanvas = false;
    heldButtons = mouseButtons = 0;
    waitingForKey = false;
    keyboardPlay = {};
    fingerCarrying = false;
    ResetKeyWait();
    ResetMouseChanges();
    ForgetShownScreen();
    ForgetStoredFiles();
    ForgetHandedOverRecording();
    ForgetHandedOver();
}

static bool InsideArea(const ButtonArea& area, int16_t x, int16_t y) {
    return area.x1 <= x && x <= area.x2 && area.y1 <= y && y <= area.y2;
}

static void PointerChanged(const WebEvent& event) {
    int16_t x = 0, y = 0;
    const ScreenArea canvas = {0, 0, event.width, event.height};
    WindowToScreen(event.x, event.y, event.width, event.height, event.width, event.height, canvas, x, y);
    pointerOverCanvas = event.over != 0;
    pointerIsFinger = event.finger != 0;
    pointerScreenX = x;
    pointerScreenY = y;
    int16_t buttons = static_cast<int16_t>(event.buttons & 7);
    // The press that ended the text screen's wait is spent: until it lifts, it presses nothing.
    if (touchSpent) {
        touchSpent = buttons != 0;
        buttons = 0;
    }
    // Nothing is clicked before graphics start: the driver is reset then. The text screen
    // waits for a key, which a finger or a click on the canvas gives.
    if (!surfaceOpen) {
        if ((buttons & ~heldButtons & 1) != 0) {
            DeliverKey(tapKey);
            touchSpent = true;
            buttons = 0;
        }
        heldButtons = mouseButtons = buttons;
        return;
    }
    mouseButtons = buttons;
    buttons = static_cast<int16_t>(buttons | KeyboardButtons(keyboardPlay));
    const double now = zantel_web_now();
    const bool pressed = (buttons & ~heldButtons & 1) != 0, released = (heldButtons & ~buttons & 1) != 0;
    if (pressed) fingerCarrying = pointerIsFinger && playFieldShown && InsideArea(playFieldOnShow.pieceBox, x, y);
    if (pressed && fingerCarrying) {
        fingerHomeX = x;
        fingerHomeY = y;
    }
    if (released && fingerCarrying && LetGoOnButton(x, y)) {
        // A piece a finger carries is let go in its box, never on a button: the finger lifted
        // over the menu bar meant no click there.
        pointerScreenX = x = fingerHomeX;
        pointerScreenY = y = fingerHomeY;
        NotePointerMove(heldButtons, x, y, now);
    }
    if (released) fingerCarrying = false;
    if (buttons != heldButtons) {
        heldButtons = buttons;
        NoteButtonChange(buttons, x, y, now);
    } else {
        NotePointerMove(buttons, x, y, now);
    }
}

static void TakeInput() {
    WebEvent event;
    while (zantel_web_next_event(&event)) {
        if (event.kind == webKind::pointer) PointerChanged(event);
        if (event.kind == webKind::key) DeliverKey(static_cast<uint8_t>(event.key));
        // A hidden page may never be shown again (a tab closing, a phone's browser put away):
        // what is being typed is kept at once, while the page still runs, and the entry stays
        // open for the player's return.
        if (event.kind == webKind::hidden && waitingForKey) playerMayBeGone = true;
    }
}

static_assert(webPlayKey::left == static_cast<int>(PlayKey::Left) &&
              webPlayKey::right == static_cast<int>(PlayKey::Right) &&
              webPlayKey::up == static_cast<int>(PlayKey::Up) &&
              webPlayKey::down == static_cast<int>(PlayKey::Down) &&
              webPlayKey::tab == static_cast<int>(PlayKey::Tab) &&
              webPlayKey::backTab == static_cast<int>(PlayKey::BackTab) &&
              webPlayKey::enter == static_cast<int>(PlayKey::Enter) &&
              webPlayKey::space == static_cast<int>(PlayKey::Space) &&
              webPlayKey::escape == static_cast<int>(PlayKey::Escape));

bool WebPlayKey(int32_t key, bool repeat) {
    if (key < webPlayKey::left || key > webPlayKey::escape) return false;
    // The input queued before the key comes first: the key moves the pointer from where the
    // page last put it. Nothing sleeps here, not even to store a file.
    TakeInput();
    // Tab past the last button leaves the canvas for the page's controls.
    const PlayKeyGesture gesture =
        PressPlayKey(keyboardPlay, static_cast<PlayKey>(key), repeat, surfaceOpen && !waitingForKey, true,
                     pointerScreenX, pointerScreenY, heldButtons);
    if (gesture.count > 0) {
        ApplyPointerSteps(gesture, mouseButtons, zantel_web_now(), pointerScreenX, pointerScreenY,
                          heldButtons);
        // Our arrow shows where the keys are.
        pointerOverCanvas = true;
        pointerIsFinger = false;
    }
    return gesture.taken;
}

static void Sleep(double milliseconds, bool forKey = false) {
    // Before the picture, so that the page arranges it for the screen it shows.
    HandOverPlayField();
    PresentIfChanged();
    HandOverButtons();
    HandOverGameInProgress();
    HandOverRestartLosesNothing();
    HandOverRecording();
    SleepBegins();
    zantel_web_wait(milliseconds, false, forKey);
    TakeInput();
}

void BackendReadMouse(int16_t& buttons, int16_t& x, int16_t& y) {
    TakeInput();
    const bool news = MouseNews(pointerScreenX, pointerScreenY);
    // A game watched again wakes for its next reading.
    const int32_t due = PlayedReadingDueInMilliseconds();
    if (!MustNotSleep() && !news) Sleep(due >= 0 ? due : -1);
    ReadMouseChange(zantel_web_now(), heldButtons, pointerScreenX, pointerScreenY, buttons, x, y);
}

void BackendPollKeys() {
    TakeInput();
    // A change waiting for the mouse reading that follows this poll needs no sleep first;
    // one that no reading comes for (the notice) must not keep the poll awake.
    const double now = zantel_web_now();
    if (MustNotSleep() || MouseChangeAwaited(now)) return;
    if (surfaceOpen) {
        // A game watched again wakes for its next reading, where no input may ever come.
        const int32_t due = PlayedReadingDueInMilliseconds();
        return Sleep(due >= 0 ? due : -1);
    }
    PresentIfChanged();  // the notice's time counts from when it shows
    const double left = textShownAt + noticeMs - now;
    Sleep(left > 0 ? left : textRetryMs);
}

void BackendWaitKey() {
    const uint32_t before = KeysDelivered();
    waitingForKey = true;
    TakeInput();
    while (KeysDelivered() == before && !closeRequested && !playerMayBeGone) Sleep(-1, true);
    waitingForKey = false;
}

// Graphics start, and end, with a fresh mouse driver: nothing clicked before counts, and a
// piece the keys carried is let go.
static void FreshMouse() {
    ClearMouseChanges();
    keyboardPlay = {};
    heldButtons = mouseButtons;
}

void BackendOpenSurface() {
    BringDataFiles();
    FreshMouse();
}

void BackendCloseSurface() {
    FreshMouse();
    PresentIfChanged();
}

ClockReading BackendReadClock() { return LocalClockReading(static_cast<int64_t>(zantel_web_now())); }

// Each step of the band scroll is shown in a display frame of its own: the step is put on
// the canvas at the start of the next frame, and the game draws the following one meanwhile.
void BackendBandStepShown() {
    zantel_web_wait(0, true, false);
    TakeInput();
    PresentIfChanged();
}
