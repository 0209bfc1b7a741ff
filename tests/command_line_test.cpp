// The program's options: what each command line asks for, and the texts printed for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/command_line.h"

namespace {

CommandLine Parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "zantel");
    return ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

struct LineCase {
    std::vector<const char*> arguments;
    CommandLineAction action;
    bool fullScreen, squarePixels;
    const char* language;  // "" when none was asked for
    std::string mistake;
    bool option = false;  // the mistake is an unknown option, not an argument
};

TEST(CommandLineTest, EachLineAsksForWhatItSays) {
    using enum CommandLineAction;
    const LineCase cases[] = {
        {{}, Play, false, false, "", ""},
        {{"--fullscreen"}, Play, true, false, "", ""},
        {{"--square-pixels"}, Play, false, true, "", ""},
        {{"--square-pixels", "--fullscreen", "--fullscreen"}, Play, true, true, "", ""},
        {{"--help"}, Help, false, false, "", ""},
        {{"-h"}, Help, false, false, "", ""},
        {{"--version"}, Version, false, false, "", ""},
        {{"--version", "--help"}, Help, false, false, "", ""},
        {{"--fullscreen", "--version"}, Version, true, false, "", ""},
        // The language, as a separate word or after "="; the last one given wins.
        {{"--lang", "en"}, Play, false, false, "en", ""},
        {{"--lang=fr"}, Play, false, false, "fr", ""},
        {{"--lang", "fr", "--fullscreen", "--lang=en"}, Play, true, false, "en", ""},
        {{"--lang", "en", "--help"}, Help, false, false, "en", ""},
        // A language it does not know, or none, is a mistake; the word after --lang is taken
        // as its language even when it looks like an option.
        {{"--lang", "de"}, Mistake, false, false, "", "de"},
        {{"--lang", "EN"}, Mistake, false, false, "", "EN"},
        {{"--lang", "en_GB"}, Mistake, false, false, "", "en_GB"},
        {{"--lang"}, Mistake, false, false, "", "\"\""},
        {{"--lang="}, Mistake, false, false, "", "\"\""},
        {{"--lang", "--fullscreen"}, Mistake, false, false, "", "--fullscreen"},
        {{"--lang", "en", "--lang", "xx", "--bogus"}, Mistake, false, false, "en", "xx"},
        {{"--language=en"}, Mistake, false, false, "", "--language=en", true},
        // Anything not understood stops the program, even beside --help: the player mistyped.
        {{"--bogus"}, Mistake, false, false, "", "--bogus", true},
        {{"--help", "--bogus", "--other"}, Mistake, false, false, "", "--bogus", true},
        {{"-f"}, Mistake, false, false, "", "-f", true},
        {{"--full"}, Mistake, false, false, "", "--full", true},
        {{"--fullscreen=yes"}, Mistake, false, false, "", "--fullscreen=yes", true},
        {{"--FULLSCREEN"}, Mistake, false, false, "", "--FULLSCREEN", true},
        {{"scores.dta"}, Mistake, false, false, "", "scores.dta"},
        {{"-"}, Mistake, false, false, "", "-"},
        {{""}, Mistake, false, false, "", "\"\""},
        // After "--" nothing is an option, and the game takes no other arguments.
        {{"--"}, Play, false, false, "", ""},
        {{"--fullscreen", "--", "--help"}, Mistake, true, false, "", "--help", false},
        {{"--", "--"}, Mistake, false, false, "", "--", false},
        {{"--bogus", "--", "x"}, Mistake, false, false, "", "--bogus", true},
        {{"--", "--lang=en"}, Mistake, false, false, "", "--lang=en", false},
    };
    for (const LineCase& test : cases) {
        std::string shown;
        for (const char* argument : test.arguments) shown += std::string(" [") + argument + "]";
        SCOPED_TRACE("zantel" + shown);
        const CommandLine line = Parse(test.arguments);
        EXPECT_EQ(line.action, test.action);
        EXPECT_EQ(line.fullScreen, test.fullScreen);
        EXPECT_EQ(line.squarePixels, test.squarePixels);
        EXPECT_EQ(line.language ? LanguageName(*line.language) : "", std::string(test.language));
        EXPECT_EQ(line.mistake, test.mistake);
        EXPECT_EQ(line.mistakeIsOption, test.option);
    }
}

TEST(CommandLineTest, TheLineWinsOverTheSettingsFileAndTheFileOverTheLocale) {
    using enum Language;
    const std::optional<Language> none;
    const struct {
        std::optional<Language> line, file, locale;
        Language chosen;
    } cases[] = {
        {none, none, French, French},       {none, none, English, English}, {none, none, none, French},
        {none, English, French, English},   {none, French, English, French}, {none, English, none, English},
        {English, French, French, English}, {French, English, English, French},
        {French, none, English, French},    {English, none, none, English},
    };
    const auto name = [](std::optional<Language> language) { return language ? LanguageName(*language) : "-"; };
    for (const auto& test : cases)
        EXPECT_EQ(ChooseLanguage(test.line, test.file, test.locale), test.chosen)
            << name(test.line) << " / " << name(test.file) << " / " << name(test.locale);
}

// The game has always been French: a locale that names no language, or neither of the game's
// two, leaves it French; only an English one makes it English.
TEST(CommandLineTest, TheLocaleMakesTheGameEnglishOnlyWhenItNamesEnglish) {
    using enum Language;
    struct {
        const char *lcAll, *lcMessages, *lang;
        Language language;
    } const cases[] = {
        {nullptr, nullptr, nullptr, French},
        {nullptr, nullptr, "fr_FR.UTF-8", French},
        {nullptr, nullptr, "fr_CA", French},
        {nullptr, nullptr, "en_GB.UTF-8", English},
        {nullptr, nullptr, "en", English},
        {nullptr, nullptr, "en@shaw", English},
        {nullptr, nullptr, "C", French},
        {nullptr, nullptr, "C.UTF-8", French},
        {nullptr, nullptr, "C.utf8", French},
        {nullptr, nullptr, "POSIX", French},
        {nullptr, nullptr, "de_DE.UTF-8", French},
        {nullptr, nullptr, "eng", French},
        {nullptr, "en_US.UTF-8", "fr_FR.UTF-8", English},
        {"fr_BE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", French},
        // The first variable set decides, even when it names no language.
        {"C.UTF-8", nullptr, "en_US.UTF-8", French},
        {nullptr, "POSIX", "en_US.UTF-8", French},
        // An empty variable counts as unset.
        {"", "", "en_US.UTF-8", English},
        {"", "fr_CH", "", French},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.lcAll ? test.lcAll : "-") + " / " +
                     (test.lcMessages ? test.lcMessages : "-") + " / " + (test.lang ? test.lang : "-"));
        EXPECT_EQ(ChooseLanguage(std::nullopt, std::nullopt, LocaleLanguage(test.lcAll, test.lcMessages, test.lang)),
                  test.language);
    }
}

TEST(CommandLineTest, HelpNamesEveryOptionInBothLanguages) {
    for (const bool french : {false, true}) {
        const std::string help = HelpText(french);
        for (const char* option : {"--fullscreen", "--square-pixels", "--lang", "--help", "-h,", "--version",
                                   "zantel.conf", "lang=en"})
            EXPECT_NE(help.find(option), std::string::npos) << option << " missing from:\n" << help;
        // The keys of keyboard play, by their names in the help's language.
        const std::vector<const char*> keys = french ? std::vector<const char*>{"flèches", "Tab", "Maj+Tab", "Entrée", "Espace", "Échap"}
                                                     : std::vector<const char*>{"arrows", "Tab", "Shift+Tab", "Enter", "Space", "Escape\nputs"};
        for (const char* key : keys) EXPECT_NE(help.find(key), std::string::npos) << key << " missing from:\n" << help;
    }
    // ... and every option the help names is one the program takes.
    for (const char* option : {"--fullscreen", "--square-pixels", "-h", "--help", "--version", "--lang=en"})
        EXPECT_NE(Parse({option}).action, CommandLineAction::Mistake) << option;
    EXPECT_NE(HelpText(true), HelpText(false));
}

TEST(CommandLineTest, MessagesNameTheArgumentAndPointToHelp) {
    const struct {
        std::vector<const char*> arguments;
        bool french;
        std::string expected;
    } cases[] = {
        {{"--bogus"}, false, "zantel: unknown option: --bogus\nTry 'zantel --help'.\n"},
        {{"--bogus"}, true, "zantel: option inconnue : --bogus\nEssayez « zantel --help ».\n"},
        {{"scores.dta"}, false, "zantel: unexpected argument: scores.dta\nTry 'zantel --help'.\n"},
        {{"-"}, true, "zantel: argument inattendu : -\nEssayez « zantel --help ».\n"},
        // After "--", as in "zantel -- --help".
        {{"--", "--help"}, false, "zantel: unexpected argument: --help\nTry 'zantel --help'.\n"},
        {{"--lang", "de"},
         false,
         "zantel: unknown language for --lang (en or fr): de\nTry 'zantel --help'.\n"},
        {{"--lang="},
         true,
         "zantel: langue inconnue pour --lang (en ou fr) : \"\"\nEssayez « zantel --help ».\n"},
        // After "--" it is no --lang option at all, so no language is blamed.
        {{"--", "--lang=de"}, false, "zantel: unexpected argument: --lang=de\nTry 'zantel --help'.\n"},
    };
    for (const auto& test : cases) EXPECT_EQ(MistakeText(Parse(test.arguments), test.french), test.expected);
}

}  // namespace

namespace {

struct RecordingLineCase {
    std::vector<const char*> arguments;
    CommandLineAction action;
    std::string mistake, valueOf;  // the bad value and its option, when the line is a mistake
};

// The options of recordings, game numbers and the game of the day: each value checked whole.
TEST(CommandLineTest, RecordingOptionsTakeOnlyGoodValues) {
    using enum CommandLineAction;
    const RecordingLineCase cases[] = {
        {{"--game", "0"}, Play, "", ""},
        {{"--game", "8639999"}, Play, "", ""},
        {{"--game", "8640000"}, Mistake, "8640000", "--game"},
        {{"--game", "-1"}, Mistake, "-1", "--game"},
        {{"--game", "12a"}, Mistake, "12a", "--game"},
        {{"--game", "99999999999"}, Mistake, "99999999999", "--game"},
        {{"--game"}, Mistake, "\"\"", "--game"},
        {{"--daily", "--lang", "en"}, Play, "", ""},
        {{"--watch", "3", "--speed", "16"}, Play, "", ""},
        {{"--watch", "game.zrec"}, Play, "", ""},
        {{"--watch", "3", "--speed", "17"}, Mistake, "17", "--speed"},
        {{"--watch", "3", "--speed", "0"}, Mistake, "0", "--speed"},
        {{"--watch"}, Mistake, "\"\"", "--watch"},
        {{"--export", "10", "out.zrec"}, Export, "", ""},
        {{"--export", "11", "out.zrec"}, Mistake, "11", "--export"},
        {{"--export", "1"}, Mistake, "\"\"", "--export"},
        {{"--stats"}, Statistics, "", ""},
        {{"--stats", "--help"}, Help, "", ""},
    };
    for (const RecordingLineCase& c : cases) {
        std::string shown;
        for (const char* argument : c.arguments) shown += std::string(argument) + " ";
        const CommandLine line = Parse(c.arguments);
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.mistake, c.mistake) << shown;
        EXPECT_EQ(line.valueMistakeOf, c.valueOf) << shown;
    }
    const CommandLine line = Parse({"--game", "1234567", "--export", "2", "a.zrec", "--speed", "3"});
    EXPECT_EQ(line.gameNumber, 1234567u);
    EXPECT_EQ(line.exportPlace, 2);
    EXPECT_EQ(line.exportFile, "a.zrec");
    EXPECT_EQ(line.speed, 3);
    EXPECT_EQ(MistakeText(Parse({"--game", "x"}), true), "zantel: valeur incorrecte pour --game : x\nEssayez « zantel --help ».\n");
    EXPECT_EQ(MistakeText(Parse({"--game", "x"}), false), "zantel: bad value for --game: x\nTry 'zantel --help'.\n");
}

}  // namespace
