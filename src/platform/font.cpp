/*
 * Gives a character's eight glyph rows; every uint8_t value has an entry.
 */
#include "platform/platform.h"

static const uint8_t fontGlyphs[256][8] = {
#include "font_data.inc"
};

const uint8_t* Glyph(uint8_t character) { return fontGlyphs[character]; }
