// Keys as the PC's keyboard gave them: characters through the system's text input, so any
// layout types the right letter; keys without a character as 0 and their PC scan code. The
// window's own keys (Alt+Enter, F11, F12) are kept from the game.
#include <string>

#include "backends/sdl/sdl_backend.h"
#include "backends/shared/key_wait.h"
#include "platform/platform.h"

static void DeliverExtended(uint8_t scanCode) {
    DeliverKey(0);
    DeliverKey(scanCode);
}

// PC scan codes of the keys that type nothing.
struct ExtendedKey {
    SDL_Scancode key;
    uint8_t scanCode;
};
static const ExtendedKey extendedKeys[] = {
    {SDL_SCANCODE_HOME, 71},   {SDL_SCANCODE_UP, 72},       {SDL_SCANCODE_PAGEUP, 73},
    {SDL_SCANCODE_LEFT, 75},   {SDL_SCANCODE_RIGHT, 77},    {SDL_SCANCODE_END, 79},
    {SDL_SCANCODE_DOWN, 80},   {SDL_SCANCODE_PAGEDOWN, 81}, {SDL_SCANCODE_INSERT, 82},
    {SDL_SCANCODE_DELETE, 83},
};
// With Num Lock off the keypad moves instead of typing digits.
static const ExtendedKey keypadKeys[] = {
    {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72},      {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_1, 79},      {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, 83},
};

static int ExtendedScanCode(SDL_Scancode key, bool numLock) {
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) return 59 + (key - SDL_SCANCODE_F1);
    for (const ExtendedKey& extended : extendedKeys)
        if (extended.key == key) return extended.scanCode;
    if (!numLock)
        for (const ExtendedKey& extended : keypadKeys)
            if (extended.key == key) return extended.scanCode;
    return 0;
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
    if (enter) return DeliverKey(KeyEnter);
    if (code == SDL_SCANCODE_ESCAPE) return DeliverKey(KeyEscape);
    if (code == SDL_SCANCODE_BACKSPACE) return DeliverKey(KeyBackspace);
    if (code == SDL_SCANCODE_TAB) return DeliverKey(9);
    const int scanCode = ExtendedScanCode(code, (key.keysym.mod & KMOD_NUM) != 0);
    if (scanCode != 0) DeliverExtended(static_cast<uint8_t>(scanCode));
}

void HandleTextInput(const char* text) {
    // A character code page 437 lacks is left out; 0 would read as the start of a key
    // without a character.
    for (const char character : Utf8ToCp437(text, '\0'))
        if (character != '\0') DeliverKey(static_cast<uint8_t>(character));
}
