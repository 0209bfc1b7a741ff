// Reading the picture file: six blocks of a length and a planar picture, checked whole
// before anything is drawn, and the two English pictures that may follow them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A picture of the given size whose pixel (x, y) has colour (x + y) mod 16.
Bytes Picture(int width, int height) {
    return PlanarPicture(width, height, [](int x, int y) { return (x + y) % 16; });
}

// The six pictures of a good file: a 20 x 6 title, then five pictures of other sizes.
std::vector<Bytes> SixPictures() {
    return {Picture(20, 6), Picture(40, 24), Picture(9, 3), Picture(1, 1), Picture(17, 5), Picture(8, 2)};
}

Bytes GoodFile() { return PictureFileOf(SixPictures()); }

class PictureFile : public InFreshDirectory {
protected:
    void SetUp() override {
        InFreshDirectory::SetUp();
        HeadlessReset();
        OpenSurface();
        for (Bytes& picture : pictures) picture.clear();
    }
    static void Write(const Bytes& bytes) { WriteBytes("zantel.vmx", bytes); }
    // Loads and expects a stop that names the picture file, with nothing drawn.
    static void ExpectStop(const Bytes& bytes, const std::string& why) {
        Write(bytes);
        try {
            LoadPictures();
            ADD_FAILURE() << why << ": loaded";
        } catch (const RunTimeFailure& failure) {
            EXPECT_NE(failure.message.find("zantel.vmx"), std::string::npos)
                << why << ": " << failure.message;
        }
        EXPECT_EQ(surfacePixels[141][26], 0) << why << ": the title was drawn";
    }
};

TEST_F(PictureFile, LoadsTitleAndKeepsFivePicturesIgnoringBytesAfterTheSixthBlock) {
    Bytes file = GoodFile();
    file.insert(file.end(), {0xFF, 0xFF, 0x12, 0x34, 0x56});
    Write(file);
    LoadPictures();

    const std::vector<Bytes> expected = SixPictures();
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(pictures[i], expected[i]) << "picture " << i;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(surfacePixels[140 + y][25 + x], (x + y) % 16) << x << ", " << y;
    EXPECT_EQ(surfacePixels[140][45], 0);  // right of the title
    EXPECT_EQ(surfacePixels[146][25], 0);  // below it
    EXPECT_EQ(pointerLevel, -1);
}

TEST_F(PictureFile, FaultyFilesStopWithARunTimeErrorNamingTheFile) {
    const std::vector<Bytes> six = SixPictures();
    Bytes truncatedLast = GoodFile();
    truncatedLast.resize(truncatedLast.size() - 1);
    Bytes fiveBlocks;
    for (int i = 0; i < 5; ++i) AddBlock(fiveBlocks, six[i]);
    Bytes halfALength = fiveBlocks;
    halfALength.push_back(8);
    // A block of 11 bytes whose header announces a 9 x 3 picture of 28 bytes.
    Bytes lyingHeader;
    for (int i = 0; i < 6; ++i) {
        Bytes picture = six[i];
        if (i == 2) picture.resize(11);
        AddBlock(lyingHeader, picture);
    }
    // The title block holds 3 bytes, too few for a header; the rest of the file is good.
    Bytes shortBlock;
    AddBlock(shortBlock, {0, 0, 0});
    for (int i = 1; i < 6; ++i) AddBlock(shortBlock, six[i]);
    Bytes emptyBlock;
    AddBlock(emptyBlock, {});
    for (int i = 1; i < 6; ++i) AddBlock(emptyBlock, six[i]);
    // A length that reaches past the end of the whole file.
    Bytes hugeLength;
    AddBlock(hugeLength, six[0], 0xFFFF);

    const struct {
        const char* why;
        Bytes bytes;
    } cases[] = {
        {"truncated last block", truncatedLast},     {"only five blocks", fiveBlocks},
        {"half a length word", halfALength},         {"header announces more rows", lyingHeader},
        {"block shorter than a header", shortBlock}, {"empty block", emptyBlock},
        {"length past the end", hugeLength},         {"empty file", {}},
    };
    for (const auto& c : cases) ExpectStop(c.bytes, c.why);
}

TEST_F(PictureFile, SixBlocksOfTheLargestSizeLoadWhole) {
    // 65,535 bytes a block, the most a length word can say: an 8-pixel-wide picture of 16,382
    // rows (65,532 bytes) and three bytes more. Whatever follows the sixth block is never read.
    Bytes largest = PlanarPicture(8, 16382, [](int x, int y) { return (x + y) % 16; });
    largest.insert(largest.end(), {1, 2, 3});
    ASSERT_EQ(largest.size(), 65535u);
    Bytes file = PictureFileOf({largest, largest, largest, largest, largest, largest});
    file.insert(file.end(), 1 << 20, 0xAB);
    Write(file);
    LoadPictures();
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(pictures[i], largest) << "picture " << i;
}

TEST_F(PictureFile, TheEnglishGameTakesItsTitleAndLostGameFromTwoBlocksAfterTheSixWhenWhole) {
    // The English pictures are all white, the others (x + y) mod 16: black at their corner.
    const Bytes englishTitle = PlanarPicture(12, 4, [](int, int) { return 15; });
    const Bytes englishLose = PlanarPicture(6, 3, [](int, int) { return 15; });
    const Bytes both = PictureFileOf({englishTitle, englishLose});
    Bytes cutShort = both;
    cutShort.pop_back();
    const struct {
        const char* what;
        Language language;
        Bytes tail;
        bool english;
    } cases[] = {
        {"both English pictures", Language::English, both, true},
        {"... which the French game never reads", Language::French, both, false},
        {"none", Language::English, {}, false},
        {"the title alone", Language::English, PictureFileOf({englishTitle}), false},
        {"the second cut short", Language::English, cutShort, false},
        {"bytes that make no block", Language::English, {0xFF, 0xFF, 0x12}, false},
    };
    const std::vector<Bytes> six = SixPictures();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        Bytes file = GoodFile();
        file.insert(file.end(), test.tail.begin(), test.tail.end());
        Write(file);
        SetFillColour(0);
        FillBar(0, 0, 639, 349);
        gameLanguage = test.language;
        LoadPictures();
        EXPECT_EQ(surfacePixels[140][25], test.english ? 15 : 0);
        EXPECT_EQ(pictures[5], test.english ? englishLose : six[5]);
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(pictures[i], six[i]) << "picture " << i;
    }
}

TEST_F(PictureFile, MissingFileStopsNamingIt) {
    try {
        LoadPictures();
        ADD_FAILURE() << "loaded";
    } catch (const RunTimeFailure& failure) {
        EXPECT_NE(failure.message.find("zantel.vmx"), std::string::npos) << failure.message;
    }
}

TEST_F(PictureFile, RepeatedSetUpsReuseThePictureBuffers) {
    Write(GoodFile());
    LoadPictures();
    const uint8_t* kept[6];
    for (int i = 1; i <= 5; ++i) kept[i] = pictures[i].data();
    for (int run = 0; run < 20; ++run) LoadPictures();
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(pictures[i].data(), kept[i]) << "picture " << i;
}

}  // namespace
