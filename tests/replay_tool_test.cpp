// zantel-replay as a command: the screens a script asks for, the same on every run, and a
// script with a typing error refused before anything runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Each test gets a fresh directory holding only the picture file. Replay runs the tool with that
// directory as its current one, so whatever the tool writes under a relative name lands there, and
// Bytes reads it back.
class ReplayTool : public ::testing::Test {
protected:
    void SetUp() override {
        directory = FreshTestDirectory();
        WriteBytes(directory / "zantel.vmx", SmallPictureFile());
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // Runs the tool in the test's directory; returns its exit status.
    int Replay(const std::string& script) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the script before the tool opens it.
        std::ofstream(directory / "script.txt") << script;
        const std::string command =
            "cd '" + directory.string() + "' && '" + ZANTEL_REPLAY_TOOL + "' script.txt 2> errors.txt";
        const int result = std::system(command.c_str());
        // std::system returns a wait status, not the exit code. A shell that ended in another way
        // gives -1, which no test expects.
        return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }

    // A missing file reads as an empty vector, so callers check the size before indexing.
    std::vector<char> Bytes(const std::string& name) {
        std::ifstream in(directory / name, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path directory;
};

}  // namespace

TEST_F(ReplayTool, WritesTheAskedScreensAndTheSameOnEveryRun) {
    const std::string script =
        "key 13\nshot title.png\nclick 300 200\nclick 80 9\ndrag 402 152 36 62\nwait 2.5\nmove 1 100\n"
        "shot game.png\nmove 1 100\n";
    ASSERT_EQ(Replay(script), 0);
    const std::vector<char> title = Bytes("title.png"), game = Bytes("game.png");
    ASSERT_GT(title.size(), 8u);
    EXPECT_EQ(std::string(title.begin() + 1, title.begin() + 4), "PNG");
    EXPECT_NE(title, game);
    // Without the removal, a second run that wrote nothing would still compare equal to the first.
    std::filesystem::remove(directory / "title.png");
    std::filesystem::remove(directory / "game.png");
    ASSERT_EQ(Replay(script), 0);
    EXPECT_EQ(Bytes("title.png"), title);
    EXPECT_EQ(Bytes("game.png"), game);
}

TEST_F(ReplayTool, AMalformedLineStopsTheToolBeforeAnythingRuns) {
    // The fault is on the third line, a click with one coordinate, so a tool running lines as it
    // read them would already have written early.png.
    EXPECT_EQ(Replay("shot early.png\nmove 1 1\nclick 10\n"), 2);
    EXPECT_FALSE(std::filesystem::exists(directory / "early.png"));
    EXPECT_FALSE(std::filesystem::exists(directory / "scorzant.dta"));  // the game never started
    const std::vector<char> errors = Bytes("errors.txt");
    EXPECT_NE(std::string(errors.begin(), errors.end()).find("line 3"), std::string::npos);
}

TEST_F(ReplayTool, ExitStatusIsTheGamesOrTellsOfAShotNotWritten) {
    EXPECT_EQ(Replay("key 27\n"), 0);
    EXPECT_EQ(Replay("key 27\nshot no/such/place.png\n"), 3);
    std::filesystem::remove(directory / "zantel.vmx");
    EXPECT_EQ(Replay("key 27\n"), 1);  // the picture file is required
}
