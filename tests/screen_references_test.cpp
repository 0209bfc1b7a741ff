// Every screen the game draws, in each of its languages, played through the whole program and
// compared pixel for pixel with a reviewed picture in tests/screens/LANGUAGE/. The French ones
// were taken before the game had a second language, so they hold French as it always was.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "frame/frame.h"
#include "platform/platform.h"
#include "reviewed_screens.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

struct LanguageCase {
    Language language;
    const char* folder;  // under tests/screens/
    const char* rulesFile;
};

const LanguageCase french = {Language::French, "fr", "reglzant.dta"},
                   english = {Language::English, "en", "rulezant.dta"};
// Named in test names and messages by its folder.
void PrintTo(const LanguageCase& language, std::ostream* out) { *out << language.folder; }

// How many pages the rules viewer makes of a rules file: eleven lines a page.
int RulesPages(const fs::path& file) {
    const std::optional<std::vector<uint8_t>> text = ReadFileIfPresent(file.string(), 1 << 20);
    int lines = 0;
    for (const uint8_t c : text.value()) lines += c == '\r';
    return (lines + 10) / 11;
}

// The whole tour: the notice, the title, the menu; a game of one piece that does not enter the
// best scores; a game with two pieces placed, every page of the rules, the pause, the end of
// the game, the name entry with a name half typed and the best scores with it.
std::string Tour(int rulesPages, std::vector<std::string>& shots) {
    std::string script;
    const auto shot = [&](const std::string& name) {
        shots.push_back(name);
        script += "shot " + name + ".png\n";
    };
    shot("notice");
    script += "key 13\nmove 1 1\n";
    shot("title");
    script += "click 300 200\n";
    shot("menu");
    script += "click 80 9\ndrag 402 152 36 114\nclick 80 9\n";
    shot("game-over-lost");
    script +=
        "click 300 200\nclick 85 246\nclick 80 9\ndrag 402 152 36 114\ndrag 402 152 36 166\n"
        "wait 2.5\nmove 1 100\n";
    shot("game");
    script += "click 320 9\n";
    for (int page = 1; page <= rulesPages; ++page) {
        shot("rules-" + std::to_string(page));
        if (page < rulesPages) script += "click 165 246\n";
    }
    script += "click 85 246\nclick 440 9\n";
    shot("pause");
    script += "click 440 9\nclick 80 9\n";
    shot("game-over");
    script += "click 300 200\ntext ANNA\nmove 1 1\n";
    shot("name");
    script += "key 13\n";
    shot("scores");
    script += "click 85 246\nclick 560 9\n";
    return script;
}

// Ten scores from 100 down to 10: one piece (10 points) does not enter the table, two do.
std::vector<uint8_t> ScoresToBeat() {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 10; ++i) {
        const std::vector<uint8_t> slot = {
            3, 'B', 'O', 'B', 0, 0, 0, 0, 0, static_cast<uint8_t>(100 - 10 * i), 0, 0, 0};
        bytes.insert(bytes.end(), slot.begin(), slot.end());
    }
    return bytes;
}

class ScreenReferences : public InFreshDirectory, public ::testing::WithParamInterface<LanguageCase> {
protected:
    void SetUp() override {
        InFreshDirectory::SetUp();
        HeadlessReset();
        // The notice is shot from the text screen, which shows only while graphics are off.
        if (surfaceOpen) CloseSurface();
    }
    void TearDown() override {
        HeadlessReset();
        InFreshDirectory::TearDown();
    }
};

TEST_P(ScreenReferences, EveryScreenLooksAsReviewed) {
    const LanguageCase& language = GetParam();
    // The shipped data, as the player sees it.
    for (const char* name : {"zantel.vmx", language.rulesFile})
        fs::copy_file(home / "data" / name, directory / name);
    WriteBytes("scorzant.dta", ScoresToBeat());
    gameLanguage = language.language;

    std::vector<std::string> shots;
    std::string error;
    ASSERT_TRUE(HeadlessLoadScript(Tour(RulesPages(language.rulesFile), shots), error)) << error;
    ASSERT_EQ(RunGame(), 0);
    ASSERT_TRUE(HeadlessScriptUsedUp());

    for (const std::string& name : shots)
        ExpectScreenAsReviewed(directory / (name + ".png"), language.folder, name, home);
}

std::string FolderName(const ::testing::TestParamInfo<LanguageCase>& language) {
    return language.param.folder;
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenReferences, ::testing::Values(french, english), FolderName);

}  // namespace
