// The program's options: what each command line asks for, and the texts printed for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/command_line.h"

namespace {

CommandLine Parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "zantel");
    return ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

struct LineCase {
    std::vector<const char*> arguments;
    CommandLineAction action;
    bool fullScreen, squarePixels;
    std::string mistake;
    bool option = false;  // the mistake is an unknown option, not an argument
};

TEST(CommandLineTest, EachLineAsksForWhatItSays) {
    using enum CommandLineAction;
    const LineCase cases[] = {
        {{}, Play, false, false, ""},
        {{"--fullscreen"}, Play, true, false, ""},
        {{"--square-pixels"}, Play, false, true, ""},
        {{"--square-pixels", "--fullscreen", "--fullscreen"}, Play, true, true, ""},
        {{"--help"}, Help, false, false, ""},
        {{"-h"}, Help, false, false, ""},
        {{"--version"}, Version, false, false, ""},
        {{"--version", "--help"}, Help, false, false, ""},
        {{"--fullscreen", "--version"}, Version, true, false, ""},
        // Anything not understood stops the program, even beside --help: the player mistyped.
        {{"--bogus"}, Mistake, false, false, "--bogus", true},
        {{"--help", "--bogus", "--other"}, Mistake, false, false, "--bogus", true},
        {{"-f"}, Mistake, false, false, "-f", true},
        {{"--full"}, Mistake, false, false, "--full", true},
        {{"--fullscreen=yes"}, Mistake, false, false, "--fullscreen=yes", true},
        {{"--FULLSCREEN"}, Mistake, false, false, "--FULLSCREEN", true},
        {{"scores.dta"}, Mistake, false, false, "scores.dta"},
        {{"-"}, Mistake, false, false, "-"},
        {{""}, Mistake, false, false, "\"\""},
        // After "--" nothing is an option, and the game takes no other arguments.
        {{"--"}, Play, false, false, ""},
        {{"--fullscreen", "--", "--help"}, Mistake, true, false, "--help", false},
        {{"--", "--"}, Mistake, false, false, "--", false},
        {{"--bogus", "--", "x"}, Mistake, false, false, "--bogus", true},
    };
    for (const LineCase& test : cases) {
        std::string shown;
        for (const char* argument : test.arguments) shown += std::string(" [") + argument + "]";
        SCOPED_TRACE("zantel" + shown);
        const CommandLine line = Parse(test.arguments);
        EXPECT_EQ(line.action, test.action);
        EXPECT_EQ(line.fullScreen, test.fullScreen);
        EXPECT_EQ(line.squarePixels, test.squarePixels);
        EXPECT_EQ(line.mistake, test.mistake);
        EXPECT_EQ(line.mistakeIsOption, test.option);
    }
}

TEST(CommandLineTest, LanguageFollowsTheLocaleVariablesInOrder) {
    struct {
        const char *lcAll, *lcMessages, *lang;
        bool french;
    } const cases[] = {
        {nullptr, nullptr, nullptr, false},
        {nullptr, nullptr, "fr_FR.UTF-8", true},
        {nullptr, nullptr, "fr_CA", true},
        {nullptr, nullptr, "en_GB.UTF-8", false},
        {nullptr, nullptr, "C", false},
        {nullptr, "en_US.UTF-8", "fr_FR.UTF-8", false},
        {"fr_BE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", true},
        {"C.UTF-8", nullptr, "fr_FR.UTF-8", false},
        // An empty variable counts as unset.
        {"", "", "fr_FR.UTF-8", true},
        {"", "fr_CH", "", true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.lcAll ? test.lcAll : "-") + " / " +
                     (test.lcMessages ? test.lcMessages : "-") + " / " + (test.lang ? test.lang : "-"));
        EXPECT_EQ(FrenchLocale(test.lcAll, test.lcMessages, test.lang), test.french);
    }
}

TEST(CommandLineTest, HelpNamesEveryOptionInBothLanguages) {
    for (const bool french : {false, true}) {
        const std::string help = HelpText(french);
        for (const char* option :
             {"--fullscreen", "--square-pixels", "--help", "-h,", "--version", "zantel.conf"})
            EXPECT_NE(help.find(option), std::string::npos) << option << " missing from:\n" << help;
    }
    // ... and every option the help names is one the program takes.
    for (const char* option : {"--fullscreen", "--square-pixels", "-h", "--help", "--version"})
        EXPECT_NE(Parse({option}).action, CommandLineAction::Mistake) << option;
    EXPECT_NE(HelpText(true), HelpText(false));
}

TEST(CommandLineTest, MessagesNameTheArgumentAndPointToHelp) {
    const struct {
        std::string mistake;
        bool option, french;
        std::string expected;
    } cases[] = {
        {"--bogus", true, false, "zantel: unknown option: --bogus\nTry 'zantel --help'.\n"},
        {"--bogus", true, true, "zantel: option inconnue : --bogus\nEssayez « zantel --help ».\n"},
        {"scores.dta", false, false, "zantel: unexpected argument: scores.dta\nTry 'zantel --help'.\n"},
        {"-", false, true, "zantel: argument inattendu : -\nEssayez « zantel --help ».\n"},
        // After "--", as in "zantel -- --help".
        {"--help", false, false, "zantel: unexpected argument: --help\nTry 'zantel --help'.\n"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(MistakeText(test.mistake, test.option, test.french), test.expected) << test.mistake;
}

}  // namespace
