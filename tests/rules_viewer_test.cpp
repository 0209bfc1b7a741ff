// The rules viewer: how the text is cut into lines and pages, and how a page is drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "backends/headless/headless.h"
#include "platform/platform.h"
#include "render/render.h"
#include "screens/screens.h"
#include "test_support.h"

// The line reader of the viewer, reached directly to see what the screen cannot show.
std::string ReadRulesLine(const std::vector<uint8_t>& text, size_t& position);
bool RulesTextAtEnd(const std::vector<uint8_t>& text, size_t position);

namespace fs = std::filesystem;

namespace {

// Numbered lines as the file holds them, each ended by CR LF; a `last` below `first` gives no
// text.
std::string Lines(int first, int last) {
    std::string text;
    for (int k = first; k <= last; ++k) text += "Ligne " + std::to_string(k) + "\r\n";
    return text;
}

// The same lines as the page should show them, without their ends.
std::vector<std::string> Expected(int first, int last) {
    std::vector<std::string> lines;
    for (int k = first; k <= last; ++k) lines.push_back("Ligne " + std::to_string(k));
    return lines;
}

class RulesViewer : public InFreshDirectory {
protected:
    void SetUp() override {
        InFreshDirectory::SetUp();
        HeadlessReset();
    }

    // Binary mode keeps the CR, LF and Ctrl-Z bytes exactly as given, since the tests are about
    // those bytes.
    static void Write(const std::string& text) { std::ofstream("reglzant.dta", std::ios::binary) << text; }

    // Shows the page and checks the screen against the panel with exactly these lines on it.
    static void ExpectPage(int16_t page, const std::vector<std::string>& lines, const std::string& what) {
        OpenSurface();
        // Showing a page must leave the pointer level as it found it, so any hiding of the pointer
        // has to be undone.
        const int level = pointerLevel;
        ShowRulesPage(page);
        EXPECT_EQ(pointerLevel, level) << what;
        // The page is copied aside because the expected one is drawn next on the same surface.
        static uint8_t shown[screenHeight][screenWidth];
        std::memcpy(shown, surfacePixels, sizeof shown);

        OpenSurface();
        SetFillColour(0);
        FillBar(0, 18, 639, 349);
        DrawPanel(30, 50, 500, 260, 3, 15, true);
        SetDrawColour(0);
        // Lines stand 15 pixels apart from y = 60, so the eleventh and last of a full page is at
        // 210.
        for (size_t k = 0; k < lines.size(); ++k) DrawText(50, 60 + 15 * static_cast<int>(k), lines[k]);
        // The whole surface is compared, so a missing line, an extra one or a stray pixel outside
        // the panel fails too.
        EXPECT_EQ(std::memcmp(shown, surfacePixels, sizeof shown), 0) << what;
    }
};

// One file and the page asked of it: `lines` is what the panel must show, and `next` whether
// button 9 must end up active.
struct PageCase {
    const char* what;
    std::optional<std::string> file;  // nothing: no rules file at all
    int16_t page;
    std::vector<std::string> lines;
    bool next;
};

TEST_F(RulesViewer, PagesAndTheirButtons) {
    const std::string ctrlZ(1, '\x1A');
    const PageCase cases[] = {
        {"exactly 11 lines ending in CR LF", Lines(1, 11), 1, Expected(1, 11), false},
        {"11 lines, the last without its end", Lines(1, 10) + "Ligne 11", 1, Expected(1, 11), false},
        {"12 lines, page 1", Lines(1, 12), 1, Expected(1, 11), true},
        {"12 lines, page 2", Lines(1, 12), 2, Expected(12, 12), false},
        {"an empty line after the eleventh makes a page", Lines(1, 11) + "\r\n", 1, Expected(1, 11), true},
        {"that page looks empty", Lines(1, 11) + "\r\n", 2, {}, false},
        {"Ctrl-Z after line 5", Lines(1, 5) + ctrlZ + Lines(6, 20), 1, Expected(1, 5), false},
        {"Ctrl-Z right after line 11", Lines(1, 11) + ctrlZ + Lines(12, 20), 1, Expected(1, 11), false},
        {"a page past the end", Lines(1, 12), 5, {}, false},
        {"an empty file", "", 1, {}, false},
        {"a file of Ctrl-Z alone", ctrlZ, 1, {}, false},
        {"CR alone ends a line", "un\rdeux\rtrois", 1, {"un", "deux", "trois"}, false},
        {"only the LF right after a CR goes with it",
         "un\r\r\ndeux\n\rtrois\r\n\n",
         1,
         {"un", "", "deux\n", "trois", "\n"},
         false},
        {"control characters are drawn as glyphs",
         std::string("\x01\t\0\x1B", 4) + "\r\n",
         1,
         {std::string("\x01\t\0\x1B", 4)},
         false},
    };
    for (const PageCase& c : cases) {
        fs::remove("reglzant.dta");
        if (c.file) Write(*c.file);
        // Set to the opposite of the expected value, so the check passes only if showing the page
        // sets the button itself.
        buttonTable[9].active = !c.next;
        ExpectPage(c.page, c.lines, c.what);
        EXPECT_EQ(buttonTable[9].active, c.next) << c.what;
        // Button 10 depends on the page number alone, so it is active even on page 5 of a two-page
        // file.
        EXPECT_EQ(buttonTable[10].active, c.page > 1) << c.what;
    }
}

TEST_F(RulesViewer, WithoutAFileThePanelIsEmptyAndSuivantIsLeftAlone) {
    // Both starting values are tried, since a single one could not tell a button left alone from
    // one set to that value.
    for (const bool before : {false, true}) {
        buttonTable[9].active = before;
        buttonTable[10].active = true;
        ExpectPage(1, {}, "no file");
        EXPECT_EQ(buttonTable[9].active, before);
        EXPECT_FALSE(buttonTable[10].active);
        ShowRulesPage(3);
        EXPECT_TRUE(buttonTable[10].active);
    }
    // A directory of that name is no rules file either.
    fs::create_directory("reglzant.dta");
    buttonTable[9].active = false;
    ExpectPage(2, {}, "a directory");
    EXPECT_FALSE(buttonTable[9].active);
}

TEST_F(RulesViewer, NothingPastTheFirstFourMebibytesIsRead) {
    // Enough for any session of paging: at least 1,484 pages of eleven lines of 255 characters,
    // many more of ordinary lines. The byte just before the bound is the last one read.
    const size_t bound = size_t{4} << 20;
    // The x's fill indexes 0 to bound - 3, the CR is at bound - 2 and the y at bound - 1. Reading
    // further would show "y and beyond" and a third line.
    std::string text(bound - 2, 'x');
    text += "\ry and beyond\r\nmore\r\n";
    Write(text);
    // Starts active so that the page has to clear it: nothing within the bound follows the second
    // line.
    buttonTable[9].active = true;
    ExpectPage(1, {std::string(255, 'x'), "y"}, "a file longer than the bound");
    EXPECT_FALSE(buttonTable[9].active);
}

TEST_F(RulesViewer, LongLinesKeepTheirFirst255CharactersAndSkipTheRest) {
    // Line feeds alone end no line: the whole file is one line.
    std::string lineFeedsOnly;
    // Forty times ten characters make 400 without a CR, so 255 are shown and the other 145 are
    // dropped rather than carried to a second line or page.
    for (int k = 0; k < 40; ++k) lineFeedsOnly += "abcdefghi\n";
    Write(lineFeedsOnly);
    ExpectPage(1, {lineFeedsOnly.substr(0, 255)}, "line feeds only");
    EXPECT_FALSE(buttonTable[9].active);

    const std::string longLine(300, 'x');
    const std::vector<uint8_t> text = [&] {
        // The Ctrl-Z is a string of its own because in one literal the hex escape would take in
        // the c, a and c that follow it as further digits.
        const std::string all =
            lineFeedsOnly + "\r\n" + longLine + "\rsuite" + std::string(1, '\x1A') + "cach\x82";
        return std::vector<uint8_t>(all.begin(), all.end());
    }();
    // Each read moves `position` past the line, its dropped characters and its end, so these calls
    // depend on their order. The second read skips the last 45 of 300 x's with their CR; the third
    // stops in front of the Ctrl-Z.
    size_t position = 0;
    EXPECT_EQ(ReadRulesLine(text, position), lineFeedsOnly.substr(0, 255));
    EXPECT_EQ(ReadRulesLine(text, position), std::string(255, 'x'));
    EXPECT_EQ(ReadRulesLine(text, position), "suite");
    EXPECT_TRUE(RulesTextAtEnd(text, position));
    EXPECT_EQ(ReadRulesLine(text, position), "");  // Ctrl-Z is never passed
    EXPECT_EQ(text[position], 0x1A);

    Write(longLine + "\r\n" + Lines(2, 12));
    ExpectPage(1,
               {std::string(255, 'x'), "Ligne 2", "Ligne 3", "Ligne 4", "Ligne 5", "Ligne 6", "Ligne 7",
                "Ligne 8", "Ligne 9", "Ligne 10", "Ligne 11"},
               "a long first line");
    EXPECT_TRUE(buttonTable[9].active);
}

}  // namespace
