// zantel-vmx as the build runs it: the shipped pictures packed and unpacked without loss,
// loaded by the game as drawn, and bad sources refused; the rules text converted.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "backends/shared/png_writer.h"
#include "backends/shared/screen_image.h"
#include "frame/frame.h"
#include "platform/platform.h"
#include "png_reader.h"
#include "screens/screens.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The six pictures every game reads, then the two that the English game reads in their place.
const char* const shippedNames[8] = {"title", "rope1", "rope2",    "rope3",
                                     "win",   "lose",  "title-en", "lose-en"};

fs::path Shipped(const std::string& name) { return fs::path(ZANTEL_SOURCE_DIR) / "assets" / (name + ".png"); }

// The colour indices of an indexed PNG, row by row; empty when it is not one.
struct Indexed {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// On failure the result keeps width 0 and no pixels, and the reason in `error` is dropped. Two
// failed loads would compare equal, so a caller checks the width of one side before comparing.
Indexed LoadIndexed(const fs::path& path) {
    Indexed image;
    PngImage png;
    std::string error;
    if (!ReadPng(path.string(), png, error) || !png.indexed) return image;
    image.width = png.width;
    image.height = png.height;
    image.pixels = png.indices;
    return image;
}

// Saves an 8-bit indexed PNG with the given palette and all pixels of one colour.
void SaveIndexed(const fs::path& path, int width, int height, const std::vector<uint32_t>& palette,
                 uint8_t colour) {
    // The cast makes the product a size_t, not an int. The ASSERT below needs a function that
    // returns void, and it leaves only this helper: the calling test goes on with the failure
    // recorded.
    const std::vector<uint8_t> indices(static_cast<size_t>(width) * height, colour);
    ASSERT_TRUE(WritePngIndexed(path.string(), indices.data(), width, height, palette.data(),
                                static_cast<int>(palette.size())));
}

std::vector<uint32_t> GamePalette() {
    std::vector<uint32_t> colours;
    for (const PaletteEntry& entry : gamePalette) colours.push_back(PaletteToRgb(entry));
    return colours;
}

// Unlike InFreshDirectory, this fixture leaves the working directory alone, so the tests hand the
// tool whole paths built from `directory`.
class VmxTool : public ::testing::Test {
protected:
    void SetUp() override { directory = FreshTestDirectory(); }
    void TearDown() override { fs::remove_all(directory); }

    // Runs the tool with the arguments (each quoted); returns its exit status.
    static int Vmx(const std::vector<std::string>& arguments) {
        // The command goes through the shell. Single quotes keep spaces in a path together, but a
        // path that itself holds a single quote would end the quoting early.
        std::string command = std::string("'") + ZANTEL_VMX_TOOL + "'";
        for (const std::string& argument : arguments) command += " '" + argument + "'";
        command += " 2>/dev/null";
        const int result = std::system(command.c_str());
        // A tool ended by a signal has no exit status; -1 stands for that and cannot be mistaken
        // for a real status, which is 0 to 255.
        return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }

    // The order of `inputs` matters: a picture's position decides which one it is in the game, and
    // so which size limit it must meet.
    int Pack(const fs::path& output, const std::vector<fs::path>& inputs) {
        std::vector<std::string> arguments = {"pack", output.string()};
        for (const fs::path& input : inputs) arguments.push_back(input.string());
        return Vmx(arguments);
    }

    static std::vector<fs::path> ShippedPictures() {
        std::vector<fs::path> paths;
        for (const char* name : shippedNames) paths.push_back(Shipped(name));
        return paths;
    }

    // Gives the converted bytes, or the word "refused" for any status other than 0. The old output
    // is removed first, so what is read back can only come from this run.
    std::string Rules(const std::string& utf8) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the tool starts.
        std::ofstream(directory / "in.txt", std::ios::binary) << utf8;
        fs::remove(directory / "out.dta");
        if (Vmx({"rules", (directory / "in.txt").string(), (directory / "out.dta").string()}) != 0)
            return "refused";
        std::ifstream in(directory / "out.dta", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path directory;
};

TEST_F(VmxTool, PackThenUnpackGivesBackEveryShippedPicture) {
    ASSERT_EQ(Pack(directory / "zantel.vmx", ShippedPictures()), 0);
    ASSERT_EQ(Vmx({"unpack", (directory / "zantel.vmx").string(), (directory / "out").string()}), 0);
    for (const char* name : shippedNames) {
        const Indexed original = LoadIndexed(Shipped(name));
        const Indexed unpacked = LoadIndexed(directory / "out" / (std::string(name) + ".png"));
        ASSERT_GT(original.width, 0) << name << " is not an indexed PNG";
        EXPECT_EQ(unpacked.width, original.width) << name;
        EXPECT_EQ(unpacked.height, original.height) << name;
        EXPECT_EQ(unpacked.pixels, original.pixels) << name;
    }
    // What unpack writes is itself good input for pack.
    std::vector<fs::path> unpacked;
    // Same order as the first packing, or the byte comparison below would fail even with every
    // picture intact.
    for (const char* name : shippedNames)
        unpacked.push_back(directory / "out" / (std::string(name) + ".png"));
    ASSERT_EQ(Pack(directory / "again.vmx", unpacked), 0);
    const auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(directory / "again.vmx"), bytes(directory / "zantel.vmx"));

    // Without the English pictures: the same six blocks, and nothing more unpacked.
    unpacked.resize(6);
    ASSERT_EQ(Pack(directory / "six.vmx", unpacked), 0);
    // The six-picture file must be the exact beginning of the eight-picture one, so the English
    // pictures may only add bytes at the end. Were it the longer of the two, substr would stop
    // short and the comparison would fail.
    EXPECT_EQ(bytes(directory / "six.vmx"),
              bytes(directory / "zantel.vmx").substr(0, bytes(directory / "six.vmx").size()));
    ASSERT_EQ(Vmx({"unpack", (directory / "six.vmx").string(), (directory / "six").string()}), 0);
    EXPECT_EQ(Listing(directory / "six"), "lose.png rope1.png rope2.png rope3.png title.png win.png");
    // Seven pictures are neither.
    unpacked.push_back(Shipped("title-en"));
    EXPECT_EQ(Pack(directory / "seven.vmx", unpacked), 2);
}

TEST_F(VmxTool, TheGameShowsThePackedTitleAndRopeEndsAsDrawn) {
    ASSERT_EQ(Pack(directory / "zantel.vmx", ShippedPictures()), 0);
    const fs::path previous = fs::current_path();
    fs::current_path(directory);
    HeadlessReset();
    OpenSurface();
    // An exception that left the test here would skip the return to `previous`, and TearDown would
    // then delete the directory the process is still in. The failure is recorded and the test goes
    // on.
    try {
        LoadPictures();
    } catch (const RunTimeFailure& failure) {
        ADD_FAILURE() << failure.message;
    }
    fs::current_path(previous);

    const Indexed title = LoadIndexed(Shipped("title"));
    // The title's top left pixel lies at column 25, row 140. A title 615 wide thus ends at column
    // 25 + 614 = 639, the last one of the screen.
    for (int y = 0; y < title.height; ++y)
        for (int x = 0; x < title.width; ++x)
            ASSERT_EQ(surfacePixels[140 + y][25 + x], title.pixels[y * title.width + x]) << x << ", " << y;
    // Picture 0 is the title, checked above; 6 and 7 are the English ones. From 1 to 5 the index
    // means the same picture in `pictures` and in `shippedNames`.
    for (int i = 1; i <= 5; ++i) {
        const Indexed png = LoadIndexed(Shipped(shippedNames[i]));
        // Clears the whole 640 x 350 screen, so pixels left by the picture before cannot pass for
        // this one's.
        FillBar(0, 0, 639, 349);
        PasteImage(0, 0, pictures[i].data());
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x)
                ASSERT_EQ(surfacePixels[y][x], png.pixels[y * png.width + x])
                    << shippedNames[i] << " " << x << ", " << y;
    }
}

TEST_F(VmxTool, RopeEndsContinueIntoTheRopesOfTheBoard) {
    // Rows 36 to 59 above each 40-pixel column; the last row meets row 0 of the board, where
    // a straight piece draws its rope at x 13-16, 17-23 and 24-27 of the cell.
    for (int c = 1; c <= 3; ++c) {
        const Indexed rope = LoadIndexed(Shipped(shippedNames[c]));
        // These two must stop the test: an unreadable picture has no pixels, and the index below,
        // up to 23 * 40 + 39 = 959, would run past the end.
        ASSERT_EQ(rope.width, 40);
        ASSERT_EQ(rope.height, 24);
        for (int x = 0; x < 40; ++x) {
            // Each rope has three colours of its own: 1 to 3 for rope 1, 4 to 6 for rope 2, 7 to 9
            // for rope 3. For example, rope 2 at x 20 expects 3 * 2 - 1 = 5.
            const int expected = x < 13 || x > 27 ? 0 : x <= 16 ? 3 * c - 2 : x <= 23 ? 3 * c - 1 : 3 * c;
            EXPECT_EQ(rope.pixels[23 * 40 + x], expected) << "rope " << c << " x " << x;
        }
    }
}

TEST_F(VmxTool, PackRefusesPicturesThatAreNotOursToShow) {
    const std::vector<uint32_t> palette = GamePalette();
    std::vector<uint32_t> wrongPalette = palette;
    // One bit of colour 5 differs, while the saved pixels use only colour 3: the palette itself
    // must be refused, whether or not the picture uses the wrong entry.
    wrongPalette[5] ^= 0x10000u;
    std::vector<uint32_t> bigPalette = palette;
    bigPalette.push_back(0xFF010203u);
    SaveIndexed(directory / "good.png", 10, 10, palette, 3);
    // Colours 0 to 3, just enough for pixels of colour 3.
    SaveIndexed(directory / "short-palette.png", 10, 10,
                std::vector<uint32_t>(palette.begin(), palette.begin() + 4), 3);
    SaveIndexed(directory / "wrong-palette.png", 10, 10, wrongPalette, 3);
    SaveIndexed(directory / "seventeen.png", 10, 10, bigPalette, 3);
    // One pixel too wide, as the next picture is one row too tall; their other dimension is within
    // bounds, so a refusal can only come from the one tested.
    SaveIndexed(directory / "wide.png", 616, 10, palette, 3);
    SaveIndexed(directory / "tall-rope.png", 40, 25, palette, 3);
    {
        const std::vector<uint32_t> rgb(10 * 10, 0xFF000000u);
        ASSERT_TRUE(WritePngRgb((directory / "rgb.png").string(), rgb.data(), 10, 10));
    }
    const fs::path good = directory / "good.png";
    const std::vector<fs::path> sixGood(6, good);
    // The six good pictures pass together, so each refusal below is due to the single input
    // replaced.
    ASSERT_EQ(Pack(directory / "ok.vmx", sixGood), 0);
    // A palette of fewer colours is fine when they are the game's first ones.
    ASSERT_EQ(Pack(directory / "ok.vmx", {directory / "short-palette.png", good, good, good, good, good}), 0);

    const struct {
        const char* why;
        int slot;
        const char* file;
    } cases[] = {
        {"true-colour picture", 4, "rgb.png"},
        {"palette colour not the game's", 0, "wrong-palette.png"},
        {"seventeen colours", 5, "seventeen.png"},
        {"title wider than 615", 0, "wide.png"},
        {"rope end taller than 24", 2, "tall-rope.png"},
        {"missing file", 1, "none.png"},
    };
    for (const auto& c : cases) {
        std::vector<fs::path> inputs = sixGood;
        inputs[c.slot] = directory / c.file;
        EXPECT_NE(Pack(directory / "bad.vmx", inputs), 0) << c.why;
        // All cases share this output name, so a file left behind by one would also fail those
        // after it.
        EXPECT_FALSE(fs::exists(directory / "bad.vmx")) << c.why;
    }
}

TEST_F(VmxTool, UnpackRefusesABlockShorterThanItsPicture) {
    // The block announces 6 bytes, but its picture is 8 x 8 (7 and 7 stored), which takes 4 + 8
    // rows * 4 planes * 1 byte = 36. The length 8 is given because the bytes include zeros, which
    // would end a C string.
    std::ofstream(directory / "bad.vmx", std::ios::binary).write("\x06\x00\x07\x00\x07\x00\x00\x00", 8);
    EXPECT_NE(Vmx({"unpack", (directory / "bad.vmx").string(), (directory / "out").string()}), 0);
}

TEST_F(VmxTool, RulesBecomeCodePage437WithCarriageReturnLineFeed) {
    // A line may hold 56 characters, counted as characters and not as UTF-8 bytes: `x55` with an é
    // is 57 bytes and passes, while 57 x's are refused below. The expected text also shows that an
    // existing CR LF is not doubled and that a last line without an end gets one.
    const std::string x55(55, 'x'), x56(56, 'x');
    EXPECT_EQ(Rules("R\xC3\xA8gles \xC3\xA0 \xC3\xB9\n\n\xC3\x89t\xC3\xA9\n"
                    "CR LF d\xC3\xA9j\xC3\xA0\r\n" +
                    x56 + "\n" + x55 + "\xC3\xA9\nsans fin de ligne"),
              "R\x8Agles \x85 \x97\r\n\r\n\x90t\x82\r\nCR LF d\x82j\x85\r\n" + x56 + "\r\n" + x55 +
                  "\x82\r\nsans fin de ligne\r\n");

    EXPECT_EQ(Rules(std::string(57, 'x') + "\n"), "refused");
    EXPECT_EQ(Rules("LES R\xC3\x88GLES\n"), "refused");  // no capital E grave in code page 437
    EXPECT_EQ(Rules("un\ttab\n"), "refused");
    EXPECT_EQ(Rules("vers la droite \xE2\x86\x92\n"), "refused");  // its code, 26, would end the text
    // The byte FF never occurs in UTF-8, so this input is not valid text at all.
    EXPECT_EQ(Rules("\xFF\xFE broken\n"), "refused");
}

}  // namespace
