// The window's geometry: where the screen sits, which screen pixel lies under a window
// position, the pointer arrow and the screenshot names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "backends/shared/key_wait.h"
#include "backends/shared/lifted_piece.h"
#include "backends/shared/pointer_arrow.h"
#include "backends/shared/screen_image.h"
#include "backends/sdl/sdl_screenshots.h"
#include "backends/shared/window_area.h"
#include "platform/platform.h"
#include "test_support.h"

static void ExpectArea(const ScreenArea& area, int x, int y, int width, int height) {
    EXPECT_EQ(area.x, x);
    EXPECT_EQ(area.y, y);
    EXPECT_EQ(area.width, width);
    EXPECT_EQ(area.height, height);
}

TEST(WindowGeometry, InitialSizeFitsTheDisplay) {
    struct Case {
        int usableWidth, usableHeight, width, height;
    } cases[] = {
        {1280, 1024, 1280, 960}, {1920, 1050, 1280, 960}, {1280, 960, 1024, 768},
        {1366, 738, 800, 600},   {800, 600, 640, 480},    {0, 0, 640, 480},
    };
    for (const Case& c : cases) {
        int width = 0, height = 0;
        InitialWindowSize(c.usableWidth, c.usableHeight, width, height);
        EXPECT_EQ(width, c.width) << c.usableWidth << "x" << c.usableHeight;
        EXPECT_EQ(height, c.height) << c.usableWidth << "x" << c.usableHeight;
    }
}

TEST(WindowGeometry, AKeptSizeOpensOnlyWhenItFitsTheDisplay) {
    const struct {
        int width, height, usableWidth, usableHeight;
        bool fits;
    } cases[] = {
        {1280, 960, 1920, 1040, true},
        {1920, 1040, 1920, 1040, true},
        {1921, 1040, 1920, 1040, false},
        {1280, 1041, 1920, 1040, false},
        {16384, 16384, 3840, 2160, false},
        // Never more than 1920 x 1200, whatever the display.
        {1920, 1200, 3840, 2160, true},
        {2560, 1440, 3840, 2160, false},
        // No display size known.
        {1920, 1200, 0, 0, true},
        {1920, 1201, 0, 0, false},
        {16384, 1, 0, 0, false},
        {0, 600, 1920, 1040, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeptSizeFits(c.width, c.height, c.usableWidth, c.usableHeight), c.fits)
            << c.width << "x" << c.height << " on " << c.usableWidth << "x" << c.usableHeight;
}

TEST(WindowGeometry, AspectAreaIsFourByThreeCentred) {
    ExpectArea(AspectArea(1280, 960), 0, 0, 1280, 960);
    ExpectArea(AspectArea(1920, 1080), 240, 0, 1440, 1080);
    ExpectArea(AspectArea(1000, 1000), 0, 125, 1000, 750);
    ExpectArea(AspectArea(1100, 700), 83, 0, 933, 700);
    ExpectArea(AspectArea(0, 0), 0, 0, 0, 0);
}

TEST(WindowGeometry, SquarePixelAreaIsAWholeMultipleUnlessTooSmall) {
    ExpectArea(SquarePixelArea(1280, 960), 0, 130, 1280, 700);
    ExpectArea(SquarePixelArea(1920, 1080), 0, 15, 1920, 1050);
    ExpectArea(SquarePixelArea(1000, 750), 180, 200, 640, 350);
    ExpectArea(SquarePixelArea(500, 400), 0, 63, 500, 273);
}

TEST(WindowGeometry, EnlargementIsTheSmallestMultipleCoveringTheArea) {
    EXPECT_EQ(Enlargement({0, 0, 1280, 960}), 3);
    EXPECT_EQ(Enlargement({0, 0, 1440, 1080}), 4);
    EXPECT_EQ(Enlargement({0, 0, 640, 480}), 2);
    EXPECT_EQ(Enlargement({0, 0, 640, 350}), 1);
    EXPECT_EQ(Enlargement({0, 0, 100, 50}), 1);
}

static void Map(int windowX, int windowY, int windowWidth, int windowHeight, int outputWidth,
                int outputHeight, const ScreenArea& area, int16_t& x, int16_t& y) {
    WindowToScreen(windowX, windowY, windowWidth, windowHeight, outputWidth, outputHeight, area, x, y);
}

TEST(WindowGeometry, PositionsMapFromThePixelCentre) {
    struct Case {
        int windowX, windowY, windowWidth, windowHeight;
        int16_t x, y;
    } cases[] = {
        {0, 0, 1280, 960, 0, 0},
        {1, 1, 1280, 960, 0, 0},
        {2, 3, 1280, 960, 1, 1},  // (3 + 0.5) x 350 / 960 = 1.28
        {1279, 959, 1280, 960, 639, 349},
        {3, 0, 1000, 750, 2, 0},  // the centre 3.5 x 0.64 = 2.24; the corner 3 x 0.64 = 1.92
        {999, 749, 1000, 750, 639, 349},
        // Letterbox bars clamp to the screen's edge.
        {0, 500, 1920, 1080, 0, 162},
        {239, 0, 1920, 1080, 0, 0},
        {240, 0, 1920, 1080, 0, 0},
        {1679, 1079, 1920, 1080, 639, 349},
        {1919, 1079, 1920, 1080, 639, 349},
        // A drag carried outside the window.
        {-50, -20, 1280, 960, 0, 0},
        {5000, 5000, 1280, 960, 639, 349},
    };
    for (const Case& c : cases) {
        int16_t x = -1, y = -1;
        Map(c.windowX, c.windowY, c.windowWidth, c.windowHeight, c.windowWidth, c.windowHeight,
            AspectArea(c.windowWidth, c.windowHeight), x, y);
        EXPECT_EQ(x, c.x) << c.windowX << "," << c.windowY << " in " << c.windowWidth << "x"
                          << c.windowHeight;
        EXPECT_EQ(y, c.y) << c.windowX << "," << c.windowY << " in " << c.windowWidth << "x"
                          << c.windowHeight;
    }
}

TEST(WindowGeometry, HighDensityOutputUsesTheWindowToOutputRatio) {
    // A 640 x 480 window drawn on 1280 x 960 pixels, square pixels: the screen is 1280 x 700
    // from output row 130, so window row 65 (output 130 to 131) is screen row 0.
    const ScreenArea area = SquarePixelArea(1280, 960);
    int16_t x = -1, y = -1;
    Map(320, 65, 640, 480, 1280, 960, area, x, y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 0);
    Map(100, 64, 640, 480, 1280, 960, area, x, y);
    EXPECT_EQ(y, 0);  // in the bar
    Map(100, 414, 640, 480, 1280, 960, area, x, y);
    EXPECT_EQ(y, 349);
    Map(100, 240, 640, 480, 1280, 960, area, x, y);
    EXPECT_EQ(y, 175);
}

TEST(WindowGeometry, WholeMultiplesMapEachWindowPixelToTheScreenPixelShownThere) {
    for (const int width : {1280, 1920, 1000}) {
        const int height = width * 3 / 4;
        const ScreenArea area = SquarePixelArea(width, height);
        const int scale = area.width / screenWidth;
        for (int windowX = area.x; windowX < area.x + area.width; ++windowX) {
            const int windowY = area.y + (windowX - area.x) * area.height / area.width;
            int16_t x = -1, y = -1;
            Map(windowX, windowY, width, height, width, height, area, x, y);
            ASSERT_EQ(x, (windowX - area.x) / scale) << width;
            ASSERT_EQ(y, (windowY - area.y) / scale) << width;
        }
    }
}

TEST(WindowGeometry, AtUnevenScalesEveryScreenPixelCanBePointedAt) {
    for (const auto& size :
         {std::pair{1000, 750}, std::pair{1100, 700}, std::pair{1234, 567}, std::pair{641, 481}}) {
        const ScreenArea area = AspectArea(size.first, size.second);
        std::vector<int> hitColumns(screenWidth), hitRows(screenHeight);
        int16_t previous = 0;
        for (int windowX = 0; windowX < size.first; ++windowX) {
            int16_t x = -1, y = -1;
            Map(windowX, 0, size.first, size.second, size.first, size.second, area, x, y);
            ASSERT_GE(x, previous);
            previous = x;
            ++hitColumns[x];
        }
        for (int windowY = 0; windowY < size.second; ++windowY) {
            int16_t x = -1, y = -1;
            Map(0, windowY, size.first, size.second, size.first, size.second, area, x, y);
            ++hitRows[y];
        }
        for (int x = 0; x < screenWidth; ++x) ASSERT_GT(hitColumns[x], 0) << size.first << " column " << x;
        for (int y = 0; y < screenHeight; ++y) ASSERT_GT(hitRows[y], 0) << size.first << " row " << y;
    }
}

TEST(PointerArrow, TipAtTheHotSpotOutlinedAndClipped) {
    const uint32_t background = 0xFF123456u, white = 0xFFFFFFFFu, black = 0xFF000000u;
    // Room past the frame's end shows any write beyond it.
    std::vector<uint32_t> frame(screenWidth * screenHeight + screenWidth * 20, background);
    auto at = [&](int x, int y) { return frame[y * screenWidth + x]; };

    DrawPointerArrow(frame.data(), 100, 50);
    EXPECT_EQ(at(100, 50), black);  // the tip
    EXPECT_EQ(at(99, 50), background);
    EXPECT_EQ(at(101, 50), background);
    EXPECT_EQ(at(101, 52), white);
    EXPECT_EQ(at(109, 59), black);  // the right end of the wing's outline
    EXPECT_EQ(at(110, 60), black);
    EXPECT_EQ(at(106, 64), white);  // the tail
    EXPECT_EQ(at(106, 65), black);
    EXPECT_EQ(at(100, 66), background);

    std::fill(frame.begin(), frame.end(), background);
    DrawPointerArrow(frame.data(), 639, 349);
    EXPECT_EQ(at(639, 349), black);
    for (size_t i = screenWidth * screenHeight; i < frame.size(); ++i) ASSERT_EQ(frame[i], background);
    int drawn = 0;
    for (const uint32_t pixel : frame) drawn += pixel != background;
    EXPECT_EQ(drawn, 1);

    std::fill(frame.begin(), frame.end(), background);
    DrawPointerArrow(frame.data(), -5, -5);
    EXPECT_EQ(at(0, 0), black);         // row 5, column 5 of the arrow: outline
    EXPECT_EQ(at(0, 1), white);         // row 6, column 5: inside
    EXPECT_EQ(at(639, 0), background);  // nothing wraps to the far side
}

TEST(Screenshots, FirstFreeNumberInTheDirectory) {
    EXPECT_EQ(ScreenshotName(1), "zantel-0001.png");
    EXPECT_EQ(ScreenshotName(12345), "zantel-12345.png");

    const auto directory = FreshTestDirectory();
    EXPECT_EQ(FirstFreeScreenshotNumber(directory.string()), 1);
    std::ofstream(directory / "zantel-0001.png") << "x";
    std::ofstream(directory / "zantel-0002.png") << "x";
    std::ofstream(directory / "zantel-0004.png") << "x";
    EXPECT_EQ(FirstFreeScreenshotNumber(directory.string()), 3);
    // A link to nowhere takes its number too: the screenshot must not write through it.
    std::filesystem::create_symlink(directory / "elsewhere.png", directory / "zantel-0003.png");
    EXPECT_EQ(FirstFreeScreenshotNumber(directory.string()), 5);
    std::filesystem::remove_all(directory);
}

// ---- The picture as the window draws it -----------------------------------------------

TEST(WindowPicture, ColourLookupMatchesThePaletteForEveryIndexAndLength) {
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = 0x01020304u * static_cast<uint32_t>(i + 1) ^ 0xA5000000u;
    std::vector<uint8_t> indices(640 + 37);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>((i * 7 + i / 16) % 16);
    // Lengths around the widths the fast paths take at once, so that every tail is crossed.
    for (const int count : {0, 1, 15, 16, 17, 31, 32, 33, 63, 640, 677}) {
        std::vector<uint32_t> pixels(static_cast<size_t>(count) + 1, 0xDEADBEEFu);
        ConvertPixelRow(indices.data(), pixels.data(), count, colours);
        for (int i = 0; i < count; ++i) ASSERT_EQ(pixels[i], colours[indices[i]]) << count << " " << i;
        EXPECT_EQ(pixels[count], 0xDEADBEEFu) << count;
    }
}

static uint32_t testColours[16];
static void ColumnsAndRows(int y, uint32_t* pixels) {
    for (int x = 0; x < screenWidth; ++x) pixels[x] = testColours[(x + y) % 16];
}

// The window's picture at several sizes: black bars, pixels that are either a screen pixel as
// it is or a blend of two neighbours, and at whole multiples nothing but copies.
TEST(WindowPicture, EnlargedPicturesTakeEachPixelFromAtMostTwoNeighbours) {
    for (int i = 0; i < 16; ++i) testColours[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x100F01);
    const struct {
        int width, height;
        bool square;
    } sizes[] = {{1280, 960, false}, {1000, 700, false}, {1920, 1080, false}, {777, 555, false},
                 {1920, 1080, true}, {1280, 700, true},  {320, 240, true}};
    for (const auto& size : sizes) {
        const ScreenArea area =
            size.square ? SquarePixelArea(size.width, size.height) : AspectArea(size.width, size.height);
        ScalePlan plan = PlanScaling(area, size.width, size.height);
        std::vector<uint32_t> window(static_cast<size_t>(size.width) * size.height, 0x12345678u);
        int first = 0, last = 0;
        DrawScaled(plan, ColumnsAndRows, 0, screenHeight - 1, 0xFF000000u, window.data(), size.width, first,
                   last);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, size.height - 1);
        const bool whole = area.width % screenWidth == 0 && area.height % screenHeight == 0 &&
                           area.width / screenWidth == area.height / screenHeight;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const uint32_t pixel = window[static_cast<size_t>(y) * size.width + x];
                const bool inside =
                    x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
                if (!inside) {
                    ASSERT_EQ(pixel, 0xFF000000u) << size.width << "x" << size.height << " " << x << "," << y;
                    continue;
                }
                const ScaleTap& column = plan.columns[x - area.x];
                const ScaleTap& row = plan.rows[y - area.y];
                ASSERT_LE(column.second - column.first, 1);
                ASSERT_LE(row.second - row.first, 1);
                if (whole) {
                    const int k = area.width / screenWidth;
                    ASSERT_EQ(pixel, testColours[((x - area.x) / k + (y - area.y) / k) % 16])
                        << size.width << "x" << size.height << " " << x << "," << y;
                }
            }
        // 4:3 at 1280 x 960 is twice across exactly: no pixel is blended across.
        if (!size.square && size.width == 1280) {
            for (int x = 0; x < area.width; ++x) ASSERT_EQ(plan.columns[x].weight, 0) << x;
        }
    }
}

// Only the rows asked for are drawn again, with the window rows that show them.
TEST(WindowPicture, ARedrawOfSomeRowsTouchesOnlyTheWindowRowsShowingThem) {
    ScalePlan plan = PlanScaling(AspectArea(1280, 960), 1280, 960);
    std::vector<uint32_t> window(1280 * 960, 0x12345678u);
    int first = 0, last = 0;
    DrawScaled(plan, ColumnsAndRows, 100, 101, 0xFF000000u, window.data(), 1280, first, last);
    ASSERT_LE(first, last);
    for (int y = 0; y < 960; ++y) {
        const bool drawn = window[static_cast<size_t>(y) * 1280 + 640] != 0x12345678u;
        EXPECT_EQ(drawn, y >= first && y <= last) << y;
        if (drawn) {
            EXPECT_TRUE(plan.rows[y].second >= 100 && plan.rows[y].first <= 101) << y;
        }
    }
}

// The notice's ten seconds from its first clock reading end at the start of hundredth
// h0 + 1001: an idle text screen, waking only when TextScreenWaitMs says, wakes exactly then,
// whatever the millisecond of that first reading, and no more than twice a second.
TEST(TextScreenWait, WakesWhenATimedWaitFromTheFirstReadingIsOver) {
    for (int64_t first = 1700000000000; first < 1700000000000 + 1000; first += 7) {
        const int64_t due = (first / 10 + 1001) * 10;
        int64_t now = first;
        int wakeups = 0;
        while (now < due) {
            const int wait = TextScreenWaitMs(now, first);
            ASSERT_GT(wait, 0);
            ASSERT_LE(wait, 500);
            now += wait;
            ++wakeups;
        }
        ASSERT_EQ(now, due) << first;
        EXPECT_LE(wakeups, 21) << first;
    }
    EXPECT_EQ(TextScreenWaitMs(1000, -1), 500);  // the clock not read yet: nothing is timed
}

// A piece the keys carry shows lifted: its pixels up and to the left by the lift, a shadow on
// the rest of its own place, everything else as the surface has it; at the screen's left edge
// the lifted piece is cut off, never written outside the row.
TEST(LiftedPiece, ThePieceShowsUpAndLeftWithAShadowOnItsPlace) {
    surfaceOpen = true;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) surfacePixels[y][x] = static_cast<uint8_t>((x * 7 + y * 3) % 16);
    uint32_t colours[16];
    for (uint32_t i = 0; i < 16; ++i) colours[i] = i;  // each pixel shows its own index
    constexpr uint32_t shadow = 99;
    for (const ButtonArea piece : {ButtonArea{100, 100, 139, 126, true}, ButtonArea{0, 2, 79, 28, true}}) {
        carriedPieceOnShow = piece;
        EXPECT_FALSE(LiftedPiece(false).drawn);  // carried by the mouse: as the game drew it
        const ButtonArea lifted = LiftedPiece(true);
        ASSERT_TRUE(lifted.drawn);
        std::vector<uint32_t> frame(screenWidth * screenHeight);
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x) frame[y * screenWidth + x] = surfacePixels[y][x];
        DrawLiftedPiece(frame.data(), lifted, colours, shadow);
        const auto inside = [&](int x, int y) {
            return x >= piece.x1 && x <= piece.x2 && y >= piece.y1 && y <= piece.y2;
        };
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x) {
                uint32_t expected = surfacePixels[y][x];
                if (inside(x, y)) expected = shadow;
                if (inside(x + pieceLift, y + pieceLift)) expected = surfacePixels[y + pieceLift][x + pieceLift];
                ASSERT_EQ(frame[y * screenWidth + x], expected) << x << "," << y;
            }
    }
    carriedPieceOnShow = {};
    EXPECT_FALSE(LiftedPiece(true).drawn);
}
