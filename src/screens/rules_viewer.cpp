// The rules viewer: eleven lines of the rules file a page, "reglzant.dta" in French and
// "rulezant.dta" in English.
#include "platform/platform.h"
#include "render/render.h"
#include "screens/screens.h"

static constexpr uint8_t carriageReturn = 13;
static constexpr uint8_t lineFeed = 10;
static constexpr uint8_t endOfText = 26;  // Ctrl-Z: nothing after it is read
static constexpr size_t longestLine = 255;
static constexpr int pageLines = 11;
// More than a player pages through in a long session, and read again on every page: at least
// 1,484 pages of eleven lines of 255 characters, many more of ordinary ones. Nothing after it
// is read, as if the text ended there.
static constexpr size_t longestText = size_t{4} << 20;

// At the end when no character is left or the next one is Ctrl-Z.
bool RulesTextAtEnd(const std::vector<uint8_t>& text, size_t position) {
    return position >= text.size() || text[position] == endOfText;
}

// One line up to its carriage return, which takes a line feed right after it along; a lone
// line feed is part of the line. A line keeps its first 255 characters, the rest is skipped.
std::string ReadRulesLine(const std::vector<uint8_t>& text, size_t& position) {
    std::string line;
    while (position < text.size() && text[position] != carriageReturn && text[position] != endOfText) {
        if (line.size() < longestLine) line += static_cast<char>(text[position]);
        ++position;
    }
    if (position < text.size() && text[position] == carriageReturn) {
        ++position;
        if (position < text.size() && text[position] == lineFeed) ++position;
    }
    return line;
}

void ShowRulesPage(int16_t page) {
    buttonTable[10].active = page > 1;
    std::string lines[pageLines + 1];  // 1..11

    // Read afresh on every visit; without the file the page stays empty and "Suivant" off.
    const char* const file = InGameLanguage("reglzant.dta", "rulezant.dta");
    if (const std::optional<std::vector<uint8_t>> text = ReadFileIfPresent(file, longestText)) {
        size_t position = 0;
        for (int skipped = 0; !RulesTextAtEnd(*text, position) && skipped < pageLines * (page - 1); ++skipped)
            ReadRulesLine(*text, position);
        for (int k = 1; !RulesTextAtEnd(*text, position) && k <= pageLines; ++k)
            lines[k] = ReadRulesLine(*text, position);
        buttonTable[9].active = !RulesTextAtEnd(*text, position);
    }
    ReportActiveButtons();

    ClearWorkArea();
    HidePointer();
    DrawPanel(30, 50, 500, 260, 3, 15, true);
    SetDrawColour(0);
    for (int k = 1; k <= pageLines; ++k)
        if (!lines[k].empty()) DrawText(50, 45 + 15 * k, lines[k]);
    ShowPointer();
}
