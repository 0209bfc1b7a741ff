// The language the game's texts are shown in, as the program chose it.
#include "platform/platform.h"

Language gameLanguage = Language::French;

std::optional<Language> LanguageNamed(std::string_view name) {
    if (name == "fr") return Language::French;
    if (name == "en") return Language::English;
    return std::nullopt;
}

const char* LanguageName(Language language) { return language == Language::English ? "en" : "fr"; }
