// The window behind the game's polls: mouse readings, keys, the clock and the band-scroll
// steps. The game polls without pause, as it did on the PC; here a poll that finds nothing
// new shows the screen if it changed and then sleeps until the next event, so the program
// never spins.
#include <algorithm>
#include <chrono>

#include "backends/sdl/sdl_backend.h"
#include "backends/shared/key_wait.h"
#include "backends/shared/keyboard_play.h"
#include "backends/shared/local_clock.h"
#include "backends/shared/mouse_changes.h"
#include "backends/shared/text_clock.h"
#include "backends/shared/window_pointer.h"
#include "platform/backend.h"

// The keys moved the pointer last: it stays where they put it when the window changes.
static bool pointerFromKeys = false;

// How long an idle key poll on the graphics screen sleeps when no event comes. Any input
// wakes the sleep at once, and nothing there is timed by a key poll: the play clock's status
// refresh writes the same texts again and so changes nothing on screen, and the play time
// itself is read from the clock when input comes. A mouse reading on the graphics screen
// sleeps until the next event, however long.
static constexpr uint32_t graphicsIdleWaitMs = 1000;

int64_t MillisecondsNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

// The window position of the pointer, kept to place it again when the window changes.
static int pointerWindowX = 0, pointerWindowY = 0;

static void PlacePointer(int windowX, int windowY) {
    pointerWindowX = windowX;
    pointerWindowY = windowY;
    MapWindowPosition(windowX, windowY, pointerScreenX, pointerScreenY);
}

// The mouse's place again, with the window as it is now; one the keys chose stays.
static void PlacePointerAgain() {
    if (!pointerFromKeys) PlacePointer(pointerWindowX, pointerWindowY);
}

static void PointerMoved(const SDL_MouseMotionEvent& motion) {
    pointerFromKeys = false;
    int width = 0, height = 0;
    SDL_GetWindowSize(SDL_GetWindowFromID(motion.windowID), &width, &height);
    pointerOverPicture = motion.x >= 0 && motion.y >= 0 && motion.x < width && motion.y < height;
    PlacePointer(motion.x, motion.y);
    NotePointerMove(heldButtons, pointerScreenX, pointerScreenY, static_cast<double>(SDL_GetTicks64()));
}

static void ButtonChanged(const SDL_MouseButtonEvent& button) {
    int16_t bit = 0;
    if (button.button == SDL_BUTTON_LEFT) bit = 1;
    if (button.button == SDL_BUTTON_RIGHT) bit = 2;
    if (button.button == SDL_BUTTON_MIDDLE) bit = 4;
    if (bit == 0) return;
    mouseButtons =
        static_cast<int16_t>(button.state == SDL_PRESSED ? mouseButtons | bit : mouseButtons & ~bit);
    heldButtons = static_cast<int16_t>(mouseButtons | KeyboardButtons(keyboardPlay));
    pointerFromKeys = false;
    PlacePointer(button.x, button.y);
    NoteButtonChange(heldButtons, pointerScreenX, pointerScreenY, static_cast<double>(SDL_GetTicks64()));
}

static void WindowChanged(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        closeRequested = true;
        break;
    case SDL_WINDOWEVENT_ENTER:
        pointerOverPicture = true;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        pointerOverPicture = pointerFromKeys;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        WindowResized(event.data1, event.data2);
        PlacePointerAgain();
        break;
    default:
        // Resized, exposed, moved to another display: draw again, and the pointer may now
        // lie over another screen pixel.
        InvalidatePicture();
        PlacePointerAgain();
        break;
    }
}

static void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        closeRequested = true;
        break;
    case SDL_WINDOWEVENT:
        WindowChanged(event.window);
        break;
    case SDL_MOUSEMOTION:
        PointerMoved(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        ButtonChanged(event.button);
        break;
    case SDL_KEYDOWN: {
        const bool square = event.key.keysym.scancode == SDL_SCANCODE_F11;
        HandleKeyDown(event.key);
        if (square) PlacePointerAgain();
        break;
    }
    case SDL_TEXTINPUT:
        HandleTextInput(event.text.text);
        break;
    default:
        break;
    }
}

// Takes in every event that has arrived; true when there was any.
static bool TakeEvents() {
    bool any = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        HandleEvent(event);
        any = true;
    }
    return any;
}

// An event already taken from the system and waiting in SDL's queue (no fresh look: the
// wait below takes that look anyway, and each look costs as much as a wakeup).
static bool EventWaiting() {
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

// A poll: when something has arrived the game gets it at once (and the screen is shown if a
// frame has passed); otherwise the screen is shown if it changed and the poll sleeps until
// an event comes or, unless it may wait for ever, the idle wait is over. It never sleeps once
// a key has come since the last sleep, nor once the game is ending (Escape on the title reads
// the mouse again before it ends) or the window is closing.
static void Poll(bool news, bool waitForEvent) {
    const bool mustLook = MustNotSleep();
    if (news || mustLook || EventWaiting()) {
        TakeEvents();
        if (PresentDue()) PresentIfChanged();
        return;
    }
    PresentIfChanged();
    SleepBegins();
    SDL_Event event;
    int wait = waitForEvent  ? -1
               : surfaceOpen ? static_cast<int>(graphicsIdleWaitMs)
                             : TextScreenSleepMs(MillisecondsNow());
    // A game watched again wakes for its next reading.
    const int32_t due = PlayedReadingDueInMilliseconds();
    if (due >= 0 && (wait < 0 || due < wait)) wait = static_cast<int>(due);
    if (SDL_WaitEventTimeout(&event, wait) != 0) {
        HandleEvent(event);
        TakeEvents();
    }
}

bool PlayKeyPressed(PlayKey key, bool repeat) {
    bool moved = false;
    const bool taken = ApplyPlayKey(key, repeat, false, static_cast<double>(SDL_GetTicks64()), moved);
    if (moved) pointerFromKeys = true;
    return taken;
}

void BackendReadMouse(int16_t& buttons, int16_t& x, int16_t& y) {
    EnsureWindow();
    // A key poll may have taken in a move or a click already: it is news all the same. While
    // the game watches the mouse, a change wakes its reading at once.
    Poll(MouseNews(pointerScreenX, pointerScreenY), surfaceOpen);
    ReadMouseChange(static_cast<double>(SDL_GetTicks64()), heldButtons, pointerScreenX, pointerScreenY,
                    buttons, x, y);
}

void BackendPollKeys() {
    EnsureWindow();
    // A change waiting for the mouse reading that follows this poll needs no sleep first;
    // one that no reading comes for (the notice) must not keep the poll awake.
    Poll(MouseChangeAwaited(static_cast<double>(SDL_GetTicks64())), false);
}

static void TakeAllEvents() { TakeEvents(); }

static void SleepForInput() {
    PresentIfChanged();
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) {
        SDL_Delay(10);  // should the wait itself fail, still never spin
        return;
    }
    HandleEvent(event);
    TakeEvents();
}

void BackendWaitKey() {
    EnsureWindow();
    WaitForKey(TakeAllEvents, SleepForInput);
}

void BackendOpenSurface() {
    EnsureWindow();
    FreshMouse();
    ResetTextClock();
    InvalidatePicture();
}

// The window goes: no button is down in it, and no pointer over it.
void BackendCloseSurface() {
    DestroyWindow();
    FreshMouse();
    ResetTextClock();
    heldButtons = mouseButtons = 0;
    pointerFromKeys = false;
    pointerOverPicture = false;
}

ClockReading BackendReadClock() {
    EnsureWindow();
    return LocalClockReading(GameClockMs(MillisecondsNow()));
}

// Each step of the band scroll is on screen for one display frame, the first as the others: a
// step is shown as soon as it is drawn and the next waits until a frame after it. The frames
// are counted on from the previous step's when on time, so waking a little late from one
// wait does not lengthen the slide; a step shown late gets its whole frame all the same.
void BackendBandStepShown() {
    EnsureWindow();
    TakeEvents();
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t frame = frequency / static_cast<uint64_t>(DisplayFrameRate());
    static uint64_t frameEnds = 0;  // when the step shown last has had its frame
    const uint64_t shown = SDL_GetPerformanceCounter();
    PresentIfChanged();
    frameEnds = std::max(frameEnds, shown) + frame;
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now < frameEnds) SDL_Delay(static_cast<uint32_t>((frameEnds - now) * 1000 / frequency));
}

// The window's files are the working directory's own: nothing to bring in or keep.
void BackendHoldFile(const std::string&) {}
void BackendReleaseFile(const std::string&) {}
