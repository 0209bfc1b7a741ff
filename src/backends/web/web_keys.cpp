// Typed characters as the game stores them. The page asks while the key event is still
// going, so that it keeps the browser from acting on a key only when the game takes it.
#include <emscripten.h>

#include "platform/platform.h"

// The code page 437 byte of a character, or -1 when it has none; 0 would read as the start
// of a key without a character.
extern "C" EMSCRIPTEN_KEEPALIVE int zantel_web_character(int codePoint) {
    const int code = UnicodeToCp437(static_cast<char32_t>(codePoint));
    return code > 0 ? code : -1;
}
