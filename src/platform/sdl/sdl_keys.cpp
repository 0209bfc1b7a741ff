// Keys as the PC's keyboard gave them: characters through the system's text input, so any
// layout types the right letter; keys without a character as 0 and their PC scan code. The
// window's own keys (Alt+Enter, F11, F12) are kept from the game.
#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

uint32_t keysArrived = 0;

static void Deliver(uint8_t character) {
    PushKey(character);
    ++keysArrived;
}

static void DeliverExtended(uint8_t scanCode) {
    Deliver(0);
    Deliver(scanCode);
}

// PC scan codes of the keys that type nothing.
static int ExtendedScanCode(SDL_Scancode key) {
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) return 59 + (key - SDL_SCANCODE_F1);
    switch (key) {
    case SDL_SCANCODE_HOME: return 71;
    case SDL_SCANCODE_UP: return 72;
    case SDL_SCANCODE_PAGEUP: return 73;
    case SDL_SCANCODE_LEFT: return 75;
    case SDL_SCANCODE_RIGHT: return 77;
    case SDL_SCANCODE_END: return 79;
    case SDL_SCANCODE_DOWN: return 80;
    case SDL_SCANCODE_PAGEDOWN: return 81;
    case SDL_SCANCODE_INSERT: return 82;
    case SDL_SCANCODE_DELETE: return 83;
    default: return 0;
    }
}

// With Num Lock off the keypad moves instead of typing digits.
static int KeypadScanCode(SDL_Scancode key) {
    switch (key) {
    case SDL_SCANCODE_KP_7: return 71;
    case SDL_SCANCODE_KP_8: return 72;
    case SDL_SCANCODE_KP_9: return 73;
    case SDL_SCANCODE_KP_4: return 75;
    case SDL_SCANCODE_KP_6: return 77;
    case SDL_SCANCODE_KP_1: return 79;
    case SDL_SCANCODE_KP_2: return 80;
    case SDL_SCANCODE_KP_3: return 81;
    case SDL_SCANCODE_KP_0: return 82;
    case SDL_SCANCODE_KP_PERIOD: return 83;
    default: return 0;
    }
}

void HandleKeyDown(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    const bool repeat = key.repeat != 0;
    if (enter && (key.keysym.mod & KMOD_ALT) != 0) {
        if (!repeat) ToggleFullScreen();
        return;
    }
    if (code == SDL_SCANCODE_F11) {
        if (!repeat) ToggleSquarePixels();
        return;
    }
    if (code == SDL_SCANCODE_F12) {
        if (!repeat) SaveScreenshot();
        return;
    }
    // Characters come as text, except these four, which text input leaves out.
    if (enter) return Deliver(KeyEnter);
    if (code == SDL_SCANCODE_ESCAPE) return Deliver(KeyEscape);
    if (code == SDL_SCANCODE_BACKSPACE) return Deliver(KeyBackspace);
    if (code == SDL_SCANCODE_TAB) return Deliver(9);
    int scanCode = ExtendedScanCode(code);
    if (scanCode == 0 && (key.keysym.mod & KMOD_NUM) == 0) scanCode = KeypadScanCode(code);
    if (scanCode != 0) DeliverExtended(static_cast<uint8_t>(scanCode));
}

void HandleTextInput(const char* text) {
    // A character code page 437 lacks is left out; 0 would read as the start of a key
    // without a character.
    for (const char character : Utf8ToCp437(text, '\0'))
        if (character != '\0') Deliver(static_cast<uint8_t>(character));
}
