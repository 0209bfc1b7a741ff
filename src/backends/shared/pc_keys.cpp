// Keys as a PC keyboard gave them to a program: with Ctrl a letter is its control character,
// with Alt a key without a character, function and moving keys have a code for each of Shift,
// Ctrl and Alt, and Escape is Escape whatever is held.
#include "backends/shared/pc_keys.h"

namespace {

// A code the table gives: a character, a key without one (0 then `extended`), or nothing.
constexpr int none = -1;
constexpr int Extended(int scanCode) { return 256 + scanCode; }

struct KeyRow {
    uint8_t scanCode;
    int plain, shift, ctrl, alt;
};

// clang-format off
const KeyRow keyRows[] = {
    {1,  27,            27,            27,             27},             // Escape
    {14, 8,             8,             127,            none},           // Backspace
    {15, 9,             Extended(15),  none,           none},           // Tab
    {28, 13,            13,            10,             none},           // Enter
    {71, Extended(71),  Extended(71),  Extended(119),  none},           // Home
    {72, Extended(72),  Extended(72),  none,           none},           // Up
    {73, Extended(73),  Extended(73),  Extended(132),  none},           // Page Up
    {75, Extended(75),  Extended(75),  Extended(115),  none},           // Left
    {77, Extended(77),  Extended(77),  Extended(116),  none},           // Right
    {79, Extended(79),  Extended(79),  Extended(117),  none},           // End
    {80, Extended(80),  Extended(80),  none,           none},           // Down
    {81, Extended(81),  Extended(81),  Extended(118),  none},           // Page Down
    {82, Extended(82),  Extended(82),  none,           none},           // Insert
    {83, Extended(83),  Extended(83),  none,           none},           // Delete
};
// clang-format on

// The letters' scan codes, 'a' to 'z'.
const uint8_t letterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

int Put(int code, uint8_t bytes[2]) {
    if (code == none) return 0;
    if (code < 256) {
        bytes[0] = static_cast<uint8_t>(code);
        return 1;
    }
    bytes[0] = 0;
    bytes[1] = static_cast<uint8_t>(code - 256);
    return 2;
}

}  // namespace

uint8_t LetterScanCode(char32_t letter) {
    if (letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
    return letter >= 'a' && letter <= 'z' ? letterScanCodes[letter - 'a'] : 0;
}

int PcKeyBytes(uint8_t scanCode, unsigned modifiers, uint8_t bytes[2]) {
    const bool ctrl = (modifiers & keyCtrl) != 0, alt = (modifiers & keyAlt) != 0;
    const bool shift = (modifiers & keyShift) != 0;
    // Ctrl and Alt together type a character on some layouts (AltGr), or are the system's.
    const bool both = ctrl && alt;
    for (int letter = 0; letter < 26; ++letter) {
        if (letterScanCodes[letter] != scanCode) continue;
        if (both || (!ctrl && !alt)) return -1;
        return Put(ctrl ? letter + 1 : Extended(scanCode), bytes);
    }
    // The function keys F1 to F10 run from 59 to 68, a set of ten codes for each modifier.
    if (scanCode >= 59 && scanCode <= 68) {
        if (both) return 0;
        const int offset = alt ? 45 : ctrl ? 35 : shift ? 25 : 0;
        return Put(Extended(scanCode + offset), bytes);
    }
    for (const KeyRow& row : keyRows) {
        if (row.scanCode != scanCode) continue;
        if (both && row.alt != 27) return 0;
        return Put(alt ? row.alt : ctrl ? row.ctrl : shift ? row.shift : row.plain, bytes);
    }
    return -1;
}
