// Typed characters and keys as the game gets them. The page asks while the key event is still
// going, so that it keeps the browser from acting on a key only when the game takes it.
#include <emscripten.h>

#include "backends/shared/pc_keys.h"
#include "backends/web/web_backend.h"
#include "platform/platform.h"

// The code page 437 byte of a character, or -1 when it has none; 0 would read as the start
// of a key without a character.
extern "C" EMSCRIPTEN_KEEPALIVE int zantel_web_character(int codePoint) {
    const int code = UnicodeToCp437(static_cast<char32_t>(codePoint));
    return code > 0 ? code : -1;
}

// What a key gives the game, from the same table as the window's: `scanCode` names the key by
// its PC scan code, or `letter` (a code point) a letter key; `modifiers` as pc_keys.h has
// them. -2 when the key's character comes as typed text, -1 when it gives nothing, a byte, or
// 256 and a scan code for a key without a character.
extern "C" EMSCRIPTEN_KEEPALIVE int zantel_web_key(int scanCode, int letter, int modifiers) {
    const uint8_t key =
        letter != 0 ? LetterScanCode(static_cast<char32_t>(letter)) : static_cast<uint8_t>(scanCode);
    uint8_t bytes[2];
    const int count = PcKeyBytes(key, static_cast<unsigned>(modifiers), bytes);
    if (count < 0) return -2;
    if (count == 0) return -1;
    return count == 1 ? bytes[0] : 256 + bytes[1];
}

// A key of keyboard play (input_record.def numbers them): 1 when the game takes it, and the
// page keeps it from the browser; 0 when it keeps its old path.
extern "C" EMSCRIPTEN_KEEPALIVE int zantel_web_play_key(int key, int repeat) {
    return WebPlayKey(key, repeat != 0) ? 1 : 0;
}
