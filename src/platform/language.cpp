// The language the game's texts are shown in, as the program chose it.
#include "platform/backend.h"
#include "platform/platform.h"

Language gameLanguage = Language::French;

void ResetLanguage() { gameLanguage = Language::French; }

std::optional<Language> LanguageNamed(std::string_view name) {
    if (name == "fr") return Language::French;
    if (name == "en") return Language::English;
    return std::nullopt;
}

const char* LanguageName(Language language) { return language == Language::English ? "en" : "fr"; }

std::optional<Language> LocaleLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value == nullptr || value[0] == '\0') continue;
        // "fr_FR.UTF-8", "en_GB", "en@euro": the language before the territory, the code set
        // and the modifier. "C", "C.UTF-8" and "POSIX" name none.
        const std::string_view setting = value;
        return LanguageNamed(setting.substr(0, setting.find_first_of("_.@")));
    }
    return std::nullopt;
}
