// The software surface, pixel by pixel: fills, outlines, lines, text, captures and pastes,
// each clipped to the 640 x 350 screen.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "backends/shared/png_writer.h"
#include "backends/shared/screen_image.h"
#include "platform/platform.h"

namespace {

using Expectation = std::function<uint8_t(int x, int y)>;

void ClearTo(uint8_t colour) { std::memset(surfacePixels, colour, sizeof surfacePixels); }

// Compares the whole screen with what each pixel should be, naming the first wrong one.
::testing::AssertionResult ScreenIs(const Expectation& expected) {
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if (surfacePixels[y][x] != expected(x, y) && wrong++ == 0)
                first << "(" << x << ", " << y << ") is " << int{surfacePixels[y][x]} << ", expected "
                      << int{expected(x, y)};
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " wrong pixels, first " << first.str();
}

Expectation InsideBox(int x1, int y1, int x2, int y2, uint8_t inside, uint8_t outside) {
    return [=](int x, int y) { return x >= x1 && x <= x2 && y >= y1 && y <= y2 ? inside : outside; };
}

// A screen where almost every pixel differs from its neighbours, for copy checks.
uint8_t Pattern(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 3 + x / 16) % 16); }
void FillPattern() {
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) surfacePixels[y][x] = Pattern(x, y);
}

struct BoxCase {
    int x1, y1, x2, y2;      // as passed
    int cx1, cy1, cx2, cy2;  // what lands on the screen; cx1 > cx2 for nothing
};

const BoxCase boxCases[] = {
    {10, 20, 30, 25, 10, 20, 30, 25},          // inside
    {30, 25, 10, 20, 10, 20, 30, 25},          // corners given the other way round
    {5, 5, 5, 5, 5, 5, 5, 5},                  // one pixel
    {-10, -4, 3, 2, 0, 0, 3, 2},               // over the top-left corner
    {630, 340, 700, 400, 630, 340, 639, 349},  // over the bottom-right corner
    {0, 0, 639, 349, 0, 0, 639, 349},          // the whole screen
    {640, 0, 700, 10, 1, 0, 0, 0},             // right of the screen
    {0, 350, 10, 360, 1, 0, 0, 0},             // below the screen
    {-20, -20, -1, -1, 1, 0, 0, 0},            // above and left
};

}  // namespace

TEST(Surface, FillBarFillsTheClippedRectangleAndNothingElse) {
    for (const BoxCase& c : boxCases) {
        SCOPED_TRACE(::testing::Message()
                     << "FillBar(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")");
        ClearTo(1);
        SetFillColour(12);
        SetDrawColour(5);  // a fill has no outline
        FillBar(c.x1, c.y1, c.x2, c.y2);
        EXPECT_TRUE(ScreenIs(InsideBox(c.cx1, c.cy1, c.cx2, c.cy2, 12, 1)));
    }
}

TEST(Surface, DrawRectangleDrawsTheFourEdgesClipped) {
    for (const BoxCase& c : boxCases) {
        SCOPED_TRACE(::testing::Message()
                     << "DrawRectangle(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")");
        ClearTo(0);
        SetDrawColour(9);
        DrawRectangle(c.x1, c.y1, c.x2, c.y2);
        const int left = std::min(c.x1, c.x2), right = std::max(c.x1, c.x2);
        const int top = std::min(c.y1, c.y2), bottom = std::max(c.y1, c.y2);
        EXPECT_TRUE(ScreenIs([&](int x, int y) -> uint8_t {
            const bool onEdge = ((x == left || x == right) && y >= top && y <= bottom) ||
                                ((y == top || y == bottom) && x >= left && x <= right);
            return onEdge ? 9 : 0;
        }));
    }
}

TEST(Surface, DrawLineFollowsBresenhamWithBothEnds) {
    struct LineCase {
        int x1, y1, x2, y2;
        std::vector<std::pair<int, int>> pixels;
    };
    const LineCase cases[] = {
        {3, 4, 3, 4, {{3, 4}}},
        {2, 1, 6, 1, {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
        {6, 1, 2, 1, {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
        {5, 9, 5, 6, {{5, 6}, {5, 7}, {5, 8}, {5, 9}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        {0, 0, 7, 3, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}}},
        {7, 3, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}}},
        {1, 0, 3, 7, {{1, 0}, {1, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {3, 6}, {3, 7}}},
        {-3, -3, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},                    // clipped at the top-left
        {637, 347, 642, 352, {{637, 347}, {638, 348}, {639, 349}}},  // clipped at the bottom-right
        {650, 10, 700, 20, {}},                                      // wholly outside
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "DrawLine(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")");
        ClearTo(0);
        SetDrawColour(14);
        DrawLine(c.x1, c.y1, c.x2, c.y2);
        const std::set<std::pair<int, int>> lit(c.pixels.begin(), c.pixels.end());
        EXPECT_TRUE(ScreenIs([&](int x, int y) -> uint8_t { return lit.count({x, y}) ? 14 : 0; }));
    }
}

// Where the ideal line passes exactly between two pixels, either may be chosen; whatever the
// choice, a line has one pixel per step along its longer axis, ends on both end points and
// never strays half a pixel or more from the ideal line.
TEST(Surface, DrawLineStaysOnTheIdealLine) {
    const int ends[][4] = {
        {10, 10, 50, 23}, {50, 23, 10, 10}, {100, 5, 90, 60}, {200, 200, 260, 170}, {4, 40, 0, 38}};
    for (const auto& e : ends) {
        SCOPED_TRACE(::testing::Message() << e[0] << ", " << e[1] << " to " << e[2] << ", " << e[3]);
        ClearTo(0);
        SetDrawColour(7);
        DrawLine(e[0], e[1], e[2], e[3]);
        const int dx = e[2] - e[0], dy = e[3] - e[1];
        const int steps = std::max(std::abs(dx), std::abs(dy));
        int lit = 0;
        for (int y = 0; y < 100 + 200; ++y)
            for (int x = 0; x < 300; ++x) {
                if (surfacePixels[y][x] != 7) continue;
                ++lit;
                // Twice the distance along the shorter axis, scaled by the steps along the longer.
                const long off = std::abs(std::abs(dx) >= std::abs(dy)
                                              ? 2L * ((y - e[1]) * dx - (x - e[0]) * dy) * (dx > 0 ? 1 : -1)
                                              : 2L * ((x - e[0]) * dy - (y - e[1]) * dx) * (dy > 0 ? 1 : -1));
                EXPECT_LE(off, steps) << "pixel " << x << ", " << y;
            }
        EXPECT_EQ(lit, steps + 1);
        EXPECT_EQ(surfacePixels[e[1]][e[0]], 7);
        EXPECT_EQ(surfacePixels[e[3]][e[2]], 7);
    }
}

TEST(Surface, DrawTextPutsEachGlyphEightPixelsApartAndSetsOnlyItsPixels) {
    const std::string text = "Az\x82\xDB 9";
    struct TextCase {
        int x, y;
    };
    for (const TextCase c : {TextCase{0, 0}, TextCase{101, 37}, TextCase{620, 345}, TextCase{-13, -5}}) {
        SCOPED_TRACE(::testing::Message() << "at " << c.x << ", " << c.y);
        ClearTo(6);
        SetDrawColour(11);
        SetFillColour(2);
        DrawText(c.x, c.y, text);
        EXPECT_TRUE(ScreenIs([&](int x, int y) -> uint8_t {
            const int column = x - c.x, row = y - c.y;
            if (column < 0 || row < 0 || row >= 8 || column >= 8 * static_cast<int>(text.size())) return 6;
            const uint8_t* glyph = Glyph(static_cast<uint8_t>(text[column / 8]));
            return glyph[row] & (0x80 >> (column % 8)) ? 11 : 6;
        }));
    }
}

TEST(Surface, ImageBytesCountsWholePlaneBytesPerRow) {
    struct SizeCase {
        int x1, y1, x2, y2, bytes;
    };
    const SizeCase cases[] = {
        {0, 0, 80, 26, 4 + 27 * 4 * 11},  // the drag's save-under
        {5, 5, 5, 5, 4 + 4},
        {0, 0, 7, 0, 4 + 4},
        {0, 0, 8, 0, 4 + 8},
        {80, 26, 0, 0, 4 + 27 * 4 * 11},
        {0, 0, 639, 349, 4 + 350 * 4 * 80},
    };
    for (const SizeCase& c : cases) EXPECT_EQ(ImageBytes(c.x1, c.y1, c.x2, c.y2), c.bytes);
}

TEST(Surface, CaptureUsesThePlanarPictureLayout) {
    ClearTo(0);
    // Row 0 of a 10 x 2 rectangle at (100, 50): colours 0..9; row 1: all 15.
    for (int i = 0; i < 10; ++i) surfacePixels[50][100 + i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 10; ++i) surfacePixels[51][100 + i] = 15;
    std::vector<uint8_t> buffer(static_cast<size_t>(ImageBytes(100, 50, 109, 51)), 0xAA);
    ASSERT_EQ(buffer.size(), 4u + 2 * 4 * 2);
    CaptureImage(100, 50, 109, 51, buffer.data());
    const std::vector<uint8_t> expected = {
        9, 0, 1, 0,  // width - 1, height - 1
        // row 0, planes 3, 2, 1, 0: colours 8 and 9 have plane 3; 4..7 plane 2; ...
        0x00, 0xC0, 0x0F, 0x00, 0x33, 0x00, 0x55, 0x40,
        // row 1: every bit of the ten pixels in every plane, nothing beyond the width
        0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0};
    EXPECT_EQ(buffer, expected);
}

TEST(Surface, CaptureThenPasteElsewhereCopiesThePixels) {
    FillPattern();
    std::vector<uint8_t> buffer(static_cast<size_t>(ImageBytes(0, 0, 80, 26)));
    CaptureImage(13, 40, 93, 66, buffer.data());
    PasteImage(301, 203, buffer.data());
    EXPECT_TRUE(ScreenIs([](int x, int y) {
        return x >= 301 && x <= 381 && y >= 203 && y <= 229 ? Pattern(x - 301 + 13, y - 203 + 40)
                                                            : Pattern(x, y);
    }));
}

TEST(Surface, PasteRefusesAnImageOffTheLeftTopOrRightAndDropsRowsBelowTheScreen) {
    // A 20 x 30 image of colour 13.
    ClearTo(13);
    std::vector<uint8_t> image(static_cast<size_t>(ImageBytes(0, 0, 19, 29)));
    CaptureImage(0, 0, 19, 29, image.data());
    struct PasteCase {
        int x, y;
        bool drawn;
    };
    const PasteCase cases[] = {
        {0, 0, true},     {-1, 0, false},   {0, -1, false},   {620, 10, true},  {621, 10, false},
        {700, 10, false}, {100, 320, true}, {100, 349, true}, {100, 350, true},  // wholly below: nothing to
                                                                                 // show, nothing refused
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "PasteImage at " << c.x << ", " << c.y);
        ClearTo(0);
        PasteImage(c.x, c.y, image.data());
        const Expectation expected = c.drawn ? InsideBox(c.x, c.y, c.x + 19, std::min(c.y + 29, 349), 13, 0)
                                             : InsideBox(1, 0, 0, 0, 13, 0);
        EXPECT_TRUE(ScreenIs(expected));
    }
}

TEST(Surface, PasteLeavesPixelsBeyondTheWidthAlone) {
    // A 3 x 1 picture whose padding bits are all set: only three pixels may change.
    const uint8_t picture[] = {2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    ClearTo(4);
    PasteImage(50, 60, picture);
    EXPECT_TRUE(ScreenIs(InsideBox(50, 60, 52, 60, 15, 4)));
}

TEST(Surface, PictureIsWholeOnlyWhenItsBytesCoverItsHeader) {
    std::vector<uint8_t> picture(static_cast<size_t>(ImageBytes(0, 0, 80, 26)));
    picture[0] = 80;
    picture[2] = 26;
    EXPECT_TRUE(PictureIsWhole(picture.data(), picture.size()));
    EXPECT_FALSE(PictureIsWhole(picture.data(), picture.size() - 1));
    EXPECT_FALSE(PictureIsWhole(picture.data(), 3));
    // The largest header a file can hold must not overflow into a small, "fitting" size.
    const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(PictureIsWhole(huge, 65535));
}

TEST(Surface, OpenSurfaceStartsBlackAndPaletteKeepsSixBits) {
    FillPattern();
    OpenSurface();
    EXPECT_TRUE(ScreenIs([](int, int) -> uint8_t { return 0; }));
    EXPECT_EQ(ScreenMaxX(), 639);
    EXPECT_EQ(ScreenMaxY(), 349);
    SetPaletteEntry(15, 252, 252, 252);  // the register keeps the low six bits
    EXPECT_EQ(surfacePalette[15].red, 60);
    EXPECT_EQ(PaletteToRgb({63, 0, 30}), 0xFFFF0079u);
    CloseSurface();
}

TEST(Cp437, FrenchLettersHaveTheirCodes) {
    EXPECT_EQ(Utf8ToCp437("é è à ç ê ù"), "\x82 \x8A \x85 \x87 \x88 \x97");
    EXPECT_EQ(Utf8ToCp437("€"), "?");
}
