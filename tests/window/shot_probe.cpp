// zantel-shot-probe: reads screenshots of the game (the F12 screenshots of the window test, the
// canvas screenshots of the browser test) and compares them with screens drawn here.
//
// A SHOT may also be the screen enlarged a whole number of times, each pixel a square block.
//
//   zantel-shot-probe like SHOT REFERENCE
//       SHOT, at any size (a page in 4:3 on a phone, smoothed), shows REFERENCE: sampled at the
//       centre of every screen pixel, at least 97 % of them have the reference's colour, so
//       that one screen of the game is told from another though the edges are blended.
//   zantel-shot-probe end FILE
//       writes the page's end screen, the one a tab shows after "Quitter", as a PNG file.
//
//   zantel-shot-probe same SHOT REFERENCE [X1 Y1 X2 Y2]
//       the two pictures agree on the rectangle (default: the whole screen)
//   zantel-shot-probe field SHOT score=N tops=CCCCC board=CELLS [drawn="C,R,P ..."] [result=K]
//                           [held=X,Y | lifted=X,Y] [pointer=X,Y] [bar=REFERENCE]
//       everything below the menu bar is the play screen of that game, drawn by the game's own
//       drawing code: the board drawn whole as CELLS, then the pieces of drawn= put on it one by
//       one in that order (as drops draw them), the next piece read from the shot, and the
//       status panel; result=K adds picture K of the game-over screen; held=X,Y adds the
//       next piece as dragged, its top-left corner at (X, Y); lifted=X,Y the same piece as the
//       keys carry it, drawn there by the game and shown 3 pixels up and to the left with a
//       dark grey shadow on its place, as the window and the page draw it over the screen;
//       pointer=X,Y adds our arrow with its tip at (X, Y), as the page draws it over the
//       screen, over the lifted piece; bar= compares the menu bar
//       with a reference. Prints the next piece's letter. Reads zantel.vmx from the working
//       directory.
//
// Board letters, one per cell, row by row from the top left: '.' empty, '1' and '2' straight
// ropes of that colour, 'A' (1, 2), 'B' (2, 1), 'C' (1, 1) and 'D' (2, 2) the left halves of
// crossings given as top-left and top-right colours, 'a' 'b' 'c' 'd' their right halves.
//
// Exit status 0 when the pictures agree, 1 when they do not (the first difference is told on
// standard error and the expected picture written beside the shot), 2 on bad use.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "backends/web/web_end_screen.h"
#include "backends/shared/png_writer.h"
#include "backends/shared/pointer_arrow.h"
#include "backends/shared/screen_image.h"
#include "field/field.h"
#include "frame/frame.h"
#include "png_reader.h"
#include "render/render.h"
#include "screens/screens.h"

namespace {

using Frame = std::vector<uint32_t>;

struct Rect {
    int x1, y1, x2, y2;
};
constexpr Rect wholeScreen = {0, 0, screenWidth - 1, screenHeight - 1};
constexpr Rect workArea = {0, 18, screenWidth - 1, screenHeight - 1};
constexpr Rect menuBar = {0, 0, screenWidth - 1, 17};

[[noreturn]] void Usage(const std::string& problem) {
    std::fprintf(stderr, "zantel-shot-probe: %s\n", problem.c_str());
    std::exit(2);
}

// A screenshot as 0xAARRGGBB pixels: the 640 x 350 screen, or the screen enlarged a whole
// number of times both ways (a page at a device pixel ratio of 2, say), where every screen
// pixel must then be a square block of one colour: a blurred or shifted enlargement fails.
Frame LoadShot(const std::string& path) {
    PngImage image;
    std::string error;
    if (!ReadPng(path, image, error)) Usage("cannot read " + path + ": " + error);
    const int scale = image.width / screenWidth;
    if (scale < 1 || image.width != screenWidth * scale || image.height != screenHeight * scale)
        Usage(path + " is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
              ", not the screen nor a whole enlargement of it");
    if (scale == 1) return image.pixels;
    Frame frame(screenWidth * screenHeight);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const uint32_t colour = image.pixels[(y * scale) * image.width + x * scale];
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if (image.pixels[(y * scale + dy) * image.width + x * scale + dx] != colour) {
                        std::fprintf(
                            stderr,
                            "%s: screen pixel (%d, %d) is not one colour in the %d x %d enlargement\n",
                            path.c_str(), x, y, scale, scale);
                        std::exit(1);
                    }
            frame[y * screenWidth + x] = colour;
        }
    return frame;
}

void SaveFrame(const Frame& frame, const std::string& path) {
    WritePngRgb(path, frame.data(), screenWidth, screenHeight);
}

// Counts the pixels of the rectangle that differ and tells the first one.
bool Agree(const Frame& shot, const Frame& expected, const Rect& r, const std::string& what) {
    int differing = 0, firstX = 0, firstY = 0;
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
            if (shot[y * screenWidth + x] != expected[y * screenWidth + x] && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
    if (differing == 0) return true;
    std::fprintf(
        stderr, "%s: %d pixels differ in (%d, %d)-(%d, %d), the first at (%d, %d): %06X, expected %06X\n",
        what.c_str(), differing, r.x1, r.y1, r.x2, r.y2, firstX, firstY,
        shot[firstY * screenWidth + firstX] & 0xFFFFFFu, expected[firstY * screenWidth + firstX] & 0xFFFFFFu);
    return false;
}

// The palette colour of a screenshot pixel, -1 for a colour the game never shows.
int ColourAt(const Frame& shot, int x, int y) {
    for (int colour = 0; colour < 16; ++colour)
        if (shot[y * screenWidth + x] == PaletteToRgb(gamePalette[colour])) return colour;
    return -1;
}

bool PieceOf(char letter, Piece& piece) {
    static const char letters[] = "12ABCDabcd";
    static const Piece pieces[] = {{Straight, 1, 1},      {Straight, 2, 2},      {Crossing, 1, 2},
                                   {Crossing, 2, 1},      {Crossing, 1, 1},      {Crossing, 2, 2},
                                   {CrossingRight, 2, 1}, {CrossingRight, 1, 2}, {CrossingRight, 1, 1},
                                   {CrossingRight, 2, 2}};
    if (letter == '.') {
        piece = {Empty, 0, 0};
        return true;
    }
    const char* found = letter != '\0' ? std::strchr(letters, letter) : nullptr;
    if (found == nullptr) return false;
    piece = pieces[found - letters];
    return true;
}

char LetterOf(const Piece& piece) {
    if (piece.kind == Straight && piece.colourA == piece.colourB && piece.colourA >= 1 && piece.colourA <= 2)
        return static_cast<char>('0' + piece.colourA);
    if (piece.kind == Crossing && piece.colourA >= 1 && piece.colourA <= 2 && piece.colourB >= 1 &&
        piece.colourB <= 2)
        return "ABCD"[(piece.colourA == 2) + 2 * (piece.colourB == piece.colourA)];
    return '?';
}

// The game's screen as start-up leaves it: graphics on, the palette set, the field's sizes.
void OpenGameScreen() {
    HeadlessReset();
    OpenSurface();
    for (int colour = 0; colour < 16; ++colour)
        SetPaletteEntry(colour, gamePalette[colour].red, gamePalette[colour].green, gamePalette[colour].blue);
    columnCount = 5;
    rowCount = 10;
    cellWidth = 40;
    cellHeight = 26;
    levelShown = 31;
}

Frame ScreenFrame() {
    Frame frame(screenWidth * screenHeight);
    ConvertScreenToFrame(frame.data());
    return frame;
}

constexpr Rect nextPieceBox = {396, 146, 484, 180};

// The next piece is told by its box's frame (one cell or two wide) and by the middle band of
// each rope where it enters at the top; the box drawn again for that piece must then match.
bool ReadNextPiece(const Frame& shot, const std::string& shotPath, Piece& piece) {
    const auto ropeColour = [&](int x, int y) {
        const int colour = ColourAt(shot, x, y);
        return static_cast<int16_t>(colour == 2 ? 1 : colour == 5 ? 2 : 0);
    };
    if (ColourAt(shot, 444, 160) == 12)
        piece = {Straight, ropeColour(420, 160), ropeColour(420, 160)};
    else
        piece = {Crossing, ropeColour(420, 150), ropeColour(460, 150)};
    nextPiece = piece;
    DrawNextPieceBox();
    if (LetterOf(piece) != '?' && Agree(shot, ScreenFrame(), nextPieceBox, "next-piece box")) return true;
    std::fprintf(stderr, "%s: no piece can be read in the next-piece box\n", shotPath.c_str());
    return false;
}

// "key=value" arguments; each key at most once.
std::string Option(const std::vector<std::string>& options, const std::string& key, bool required) {
    std::string value;
    bool seen = false;
    for (const std::string& option : options)
        if (option.rfind(key + "=", 0) == 0) {
            if (seen) Usage(key + "= given twice");
            value = option.substr(key.size() + 1);
            seen = true;
        }
    if (required && !seen) Usage("field needs " + key + "=");
    return value;
}

// The piece the keys carry, drawn by the game at (x, y), as the backends show it over the
// screen: its place (as wide as the piece, down to the rope row below its cell) in the shadow,
// the piece's own pixels 3 up and 3 to the left. Written out here rather than taken from the
// backends, so that a lift drawn wrong or not at all shows as a difference.
void ShowLifted(Frame& frame, int x, int y, const Piece& piece) {
    constexpr int lift = 3;
    constexpr uint32_t shadow = 0xFF383838u;
    const Frame under = frame;
    const int right = std::min(x + (piece.kind == Crossing ? 2 : 1) * cellWidth - 1, screenWidth - 1);
    const int bottom = std::min(y + cellHeight, screenHeight - 1);
    for (int row = y; row <= bottom; ++row)
        for (int column = x; column <= right; ++column) frame[row * screenWidth + column] = shadow;
    for (int row = std::max(y, lift); row <= bottom; ++row)
        for (int column = std::max(x, lift); column <= right; ++column)
            frame[(row - lift) * screenWidth + column - lift] = under[row * screenWidth + column];
}

bool ScreenPosition(const std::string& text, int& x, int& y) {
    return std::sscanf(text.c_str(), "%d,%d", &x, &y) == 2 && x >= 0 && x < screenWidth && y >= 0 &&
           y < screenHeight;
}

void PutCells(const std::string& cells) {
    for (size_t i = 0; i < cells.size(); ++i)
        if (!PieceOf(cells[i], boardCells[i])) Usage(std::string("unknown board letter '") + cells[i] + "'");
}

int Field(const std::string& shotPath, const std::vector<std::string>& options) {
    for (const std::string& option : options)
        if (option.find('=') == std::string::npos)
            Usage("field takes key=value arguments, not '" + option + "'");
    const std::string board = Option(options, "board", true);
    const std::string tops = Option(options, "tops", true);
    const std::string scoreText = Option(options, "score", true);
    const std::string drawn = Option(options, "drawn", false);
    const std::string result = Option(options, "result", false);
    const std::string bar = Option(options, "bar", false);
    const std::string dragged = Option(options, "held", false);
    const std::string lifted = Option(options, "lifted", false);
    const std::string pointer = Option(options, "pointer", false);
    if (!dragged.empty() && !lifted.empty()) Usage("held= and lifted= are one piece: give one");
    const std::string held = lifted.empty() ? dragged : lifted;
    int heldX = -1, heldY = -1, pointerX = -1, pointerY = -1;
    if (!held.empty() && !ScreenPosition(held, heldX, heldY))
        Usage((lifted.empty() ? "held" : "lifted") + std::string("= needs X,Y on the screen"));
    if (!pointer.empty() && !ScreenPosition(pointer, pointerX, pointerY))
        Usage("pointer= needs X,Y on the screen");
    if (board.size() != 50) Usage("board= needs 50 cells");
    if (tops.size() != 5 || tops.find_first_not_of("12") != std::string::npos)
        Usage("tops= needs 5 colours 1 or 2");
    if (!result.empty() && result != "4" && result != "5") Usage("result= is 4 or 5");
    const Frame shot = LoadShot(shotPath);

    OpenGameScreen();
    Piece offered{};
    if (!ReadNextPiece(shot, shotPath, offered)) return 1;
    try {
        LoadPictures();  // the rope ends and the result pictures
    } catch (const RunTimeFailure& failure) {
        Usage(failure.message);
    }
    ClearWorkArea();
    PutCells(board);
    for (int column = 0; column < 5; ++column) topColours[column] = static_cast<int16_t>(tops[column] - '0');
    nextPiece = offered;
    score = std::atoi(scoreText.c_str());
    DrawBoard();
    // Each drop since then drew its cell (and nothing else of the board): "C,R,P" triples.
    for (size_t start = 0; start < drawn.size();) {
        const size_t end = std::min(drawn.find(' ', start), drawn.size());
        const std::string drop = drawn.substr(start, end - start);
        start = end + 1;
        if (drop.empty()) continue;
        Piece piece{};
        if (drop.size() != 5 || drop[1] != ',' || drop[3] != ',' || drop[0] < '0' || drop[0] > '4' ||
            drop[2] < '0' || drop[2] > '9' || !PieceOf(drop[4], piece) || piece.kind == Empty ||
            piece.kind == CrossingRight)
            Usage("drawn= needs C,R,P triples such as 0,3,A, not '" + drop + "'");
        const int index = (drop[0] - '0') + 5 * (drop[2] - '0');
        boardCells[index] = piece;
        if (piece.kind == Crossing) boardCells[index + 1] = {CrossingRight, piece.colourB, piece.colourA};
        DrawCell(boardCells[index], static_cast<int16_t>(index));
    }
    DrawNextPieceBox();
    DrawStatusPanel();
    if (!result.empty()) PasteImage(460, 260, pictures[result[0] - '0'].data());
    if (!held.empty()) DrawPiece(static_cast<int16_t>(heldX), static_cast<int16_t>(heldY), nextPiece);

    Frame expected = ScreenFrame();
    if (!lifted.empty()) ShowLifted(expected, heldX, heldY, nextPiece);
    if (!pointer.empty()) DrawPointerArrow(expected.data(), pointerX, pointerY);
    if (!Agree(shot, expected, workArea, shotPath)) {
        SaveFrame(expected, shotPath + ".expected.png");
        return 1;
    }
    if (!bar.empty() && !Agree(shot, LoadShot(bar), menuBar, shotPath + " against " + bar)) return 1;
    std::printf("%c\n", LetterOf(offered));
    return 0;
}

int Same(const std::string& shotPath, const std::string& referencePath,
         const std::vector<std::string>& corners) {
    Rect r = wholeScreen;
    if (!corners.empty()) {
        if (corners.size() != 4) Usage("same takes a rectangle of four numbers");
        r = {std::atoi(corners[0].c_str()), std::atoi(corners[1].c_str()), std::atoi(corners[2].c_str()),
             std::atoi(corners[3].c_str())};
        if (r.x1 < 0 || r.y1 < 0 || r.x2 >= screenWidth || r.y2 >= screenHeight || r.x1 > r.x2 || r.y1 > r.y2)
            Usage("the rectangle must lie on the screen");
    }
    return Agree(LoadShot(shotPath), LoadShot(referencePath), r, shotPath + " against " + referencePath) ? 0
                                                                                                         : 1;
}

int Like(const std::string& shotPath, const std::string& referencePath) {
    PngImage image;
    std::string error;
    if (!ReadPng(shotPath, image, error)) Usage("cannot read " + shotPath + ": " + error);
    const Frame reference = LoadShot(referencePath);
    int agreeing = 0;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const int shotX = (2 * x + 1) * image.width / (2 * screenWidth);
            const int shotY = (2 * y + 1) * image.height / (2 * screenHeight);
            agreeing += image.pixels[shotY * image.width + shotX] == reference[y * screenWidth + x];
        }
    const int percent = agreeing * 100 / (screenWidth * screenHeight);
    if (percent >= 97) return 0;
    std::fprintf(stderr, "%s against %s: %d %% of the screen pixels agree\n", shotPath.c_str(),
                 referencePath.c_str(), percent);
    return 1;
}

int End(const std::string& path) {
    WriteEndScreen();
    SaveFrame(ScreenFrame(), path);  // graphics never opened: the text screen
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "same")
        return Same(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
    if (args.size() == 2 && args[0] == "end") return End(args[1]);
    if (args.size() == 3 && args[0] == "like") return Like(args[1], args[2]);
    if (args.size() >= 2 && args[0] == "field")
        return Field(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    Usage(
        "usage: same SHOT REFERENCE [X1 Y1 X2 Y2] | like SHOT REFERENCE | field SHOT key=value... | "
        "end FILE");
}
