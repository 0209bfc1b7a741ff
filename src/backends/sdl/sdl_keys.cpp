// Keys as the PC's keyboard gave them: characters through the system's text input, so any
// layout types the right letter; keys without a character, and keys with Ctrl or Alt, as a PC
// gave them (pc_keys.h). The window's own keys (Alt+Enter, F11, F12) are kept from the game,
// and the system keeps Super and Alt+F4. The keys of keyboard play (the arrows, Tab, Enter,
// Space, Escape) become the pointer's gestures while the game reads the mouse.
#include <optional>
#include <string>

#include "backends/sdl/sdl_backend.h"
#include "backends/shared/key_wait.h"
#include "backends/shared/pc_keys.h"
#include "platform/platform.h"

// PC scan codes of the keys that type nothing, and of those whose character text input
// leaves out.
struct NamedKey {
    SDL_Scancode key;
    uint8_t scanCode;
};
static const NamedKey namedKeys[] = {
    {SDL_SCANCODE_ESCAPE, 1},    {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_RETURN, 28},   {SDL_SCANCODE_KP_ENTER, 28},  {SDL_SCANCODE_HOME, 71},
    {SDL_SCANCODE_UP, 72},       {SDL_SCANCODE_PAGEUP, 73},    {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_RIGHT, 77},    {SDL_SCANCODE_END, 79},       {SDL_SCANCODE_DOWN, 80},
    {SDL_SCANCODE_PAGEDOWN, 81}, {SDL_SCANCODE_INSERT, 82},    {SDL_SCANCODE_DELETE, 83},
};
// With Num Lock off the keypad moves instead of typing digits.
static const NamedKey keypadKeys[] = {
    {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72},      {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_1, 79},      {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, 83},
};

static uint8_t NamedScanCode(SDL_Scancode key, bool numLock) {
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10)
        return static_cast<uint8_t>(59 + (key - SDL_SCANCODE_F1));
    for (const NamedKey& named : namedKeys)
        if (named.key == key) return named.scanCode;
    if (!numLock)
        for (const NamedKey& named : keypadKeys)
            if (named.key == key) return named.scanCode;
    return 0;
}

// The key pressed last, to tell its own character from one that AltGr types.
static SDL_Keycode lastKey = SDLK_UNKNOWN;

// Whether a text is the key's own character, as it types with no modifier or with Shift.
static bool OwnCharacter(const char* text, SDL_Keycode key) {
    const char typed = text[0] >= 'A' && text[0] <= 'Z' ? static_cast<char>(text[0] + 'a' - 'A') : text[0];
    return text[0] != '\0' && text[1] == '\0' && key < 128 && typed == static_cast<char>(key);
}

// Alt and a letter type another character on a layout where the right Alt is AltGr: text
// input has it waiting by now, and it is typed rather than read as Alt and the letter.
static bool AltGrTyping(SDL_Keycode key) {
    SDL_Event event;
    if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) != 1) return false;
    return !OwnCharacter(event.text.text, key);
}

// The keys of keyboard play, alone or with Shift (which turns Tab back); the keypad's arrows
// count while Num Lock is off. With Ctrl, Alt or the system key they keep their old path.
static std::optional<PlayKey> PlayKeyOf(const SDL_Keysym& key) {
    if ((key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return std::nullopt;
    const bool numLock = (key.mod & KMOD_NUM) != 0;
    switch (key.scancode) {
    case SDL_SCANCODE_LEFT:
        return PlayKey::Left;
    case SDL_SCANCODE_RIGHT:
        return PlayKey::Right;
    case SDL_SCANCODE_UP:
        return PlayKey::Up;
    case SDL_SCANCODE_DOWN:
        return PlayKey::Down;
    case SDL_SCANCODE_KP_4:
        return numLock ? std::nullopt : std::optional(PlayKey::Left);
    case SDL_SCANCODE_KP_6:
        return numLock ? std::nullopt : std::optional(PlayKey::Right);
    case SDL_SCANCODE_KP_8:
        return numLock ? std::nullopt : std::optional(PlayKey::Up);
    case SDL_SCANCODE_KP_2:
        return numLock ? std::nullopt : std::optional(PlayKey::Down);
    case SDL_SCANCODE_TAB:
        return (key.mod & KMOD_SHIFT) != 0 ? PlayKey::BackTab : PlayKey::Tab;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return PlayKey::Enter;
    case SDL_SCANCODE_SPACE:
        return PlayKey::Space;
    case SDL_SCANCODE_ESCAPE:
        return PlayKey::Escape;
    default:
        return std::nullopt;
    }
}

// A Space taken by keyboard play comes again as text, which must not type it.
static bool spaceTaken = false;
// The modifiers held when the last key went down. Its text comes after it, by when keys typed
// faster than a hand can may have released them.
static uint16_t lastKeyModifiers = 0;

void HandleKeyDown(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    const uint16_t held = key.keysym.mod;
    const bool alt = (held & KMOD_ALT) != 0, ctrl = (held & KMOD_CTRL) != 0;
    const bool repeat = key.repeat != 0;
    lastKey = key.keysym.sym;
    lastKeyModifiers = held;
    // Super (the Windows or Command key) with anything, and Alt+F4, which closes a window,
    // are the system's.
    if ((held & KMOD_GUI) != 0 || (alt && code == SDL_SCANCODE_F4)) return;
    const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    if (enter && alt) {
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
    spaceTaken = false;
    if (const std::optional<PlayKey> play = PlayKeyOf(key.keysym); play && PlayKeyPressed(*play, repeat)) {
        spaceTaken = *play == PlayKey::Space;
        return;
    }
    uint8_t scanCode = NamedScanCode(code, (held & KMOD_NUM) != 0);
    if (scanCode == 0 && key.keysym.sym < 128) {
        scanCode = LetterScanCode(static_cast<char32_t>(key.keysym.sym));
        if (scanCode != 0 && alt && !ctrl && AltGrTyping(key.keysym.sym)) return;
    }
    const unsigned modifiers =
        ((held & KMOD_SHIFT) != 0 ? keyShift : 0) | (ctrl ? keyCtrl : 0) | (alt ? keyAlt : 0);
    uint8_t bytes[2];
    const int count = scanCode == 0 ? -1 : PcKeyBytes(scanCode, modifiers, bytes);
    for (int i = 0; i < count; ++i) DeliverKey(bytes[i]);
}

void HandleTextInput(const char* text) {
    if (spaceTaken && text[0] == ' ') ++text;
    spaceTaken = false;
    // With Super the key is the system's; with Ctrl or Alt alone it gave what it gives at its
    // press, not its character. With both, or Alt and another character, AltGr typed it.
    const uint16_t held = lastKeyModifiers;
    const bool alt = (held & KMOD_ALT) != 0, ctrl = (held & KMOD_CTRL) != 0;
    if ((held & KMOD_GUI) != 0 || (ctrl && !alt)) return;
    if (alt && !ctrl && OwnCharacter(text, lastKey)) return;
    // A character code page 437 lacks is left out; 0 would read as the start of a key
    // without a character.
    for (const char character : Utf8ToCp437(text, '\0'))
        if (character != '\0') DeliverKey(static_cast<uint8_t>(character));
}
