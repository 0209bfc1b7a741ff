// The program's options and the texts it prints for them.
#include "desktop/command_line.h"

#include <string_view>

// Takes the language named after --lang; a name it does not know is the line's mistake.
static void TakeLanguage(CommandLine& line, std::string_view name) {
    if (const std::optional<Language> language = LanguageNamed(name))
        line.language = language;
    else if (line.mistake.empty()) {
        line.mistake = std::string(name.empty() ? "\"\"" : name);
        line.languageMistake = true;
    }
}

CommandLine ParseCommandLine(int argumentCount, const char* const* arguments) {
    CommandLine line;
    bool help = false, version = false, optionsEnded = false;
    for (int index = 1; index < argumentCount; ++index) {
        const std::string_view argument = arguments[index];
        if (!optionsEnded && argument == "--lang")
            TakeLanguage(line, index + 1 < argumentCount ? arguments[++index] : "");
        else if (!optionsEnded && argument.starts_with("--lang="))
            TakeLanguage(line, argument.substr(7));
        else if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (!optionsEnded && argument == "--fullscreen")
            line.fullScreen = true;
        else if (!optionsEnded && argument == "--square-pixels")
            line.squarePixels = true;
        else if (!optionsEnded && (argument == "--help" || argument == "-h"))
            help = true;
        else if (!optionsEnded && argument == "--version")
            version = true;
        else if (line.mistake.empty()) {
            line.mistake = std::string(argument.empty() ? "\"\"" : argument);
            line.mistakeIsOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        }
    }
    if (!line.mistake.empty())
        line.action = CommandLineAction::Mistake;
    else if (help)
        line.action = CommandLineAction::Help;
    else if (version)
        line.action = CommandLineAction::Version;
    return line;
}

Language ChooseLanguage(std::optional<Language> commandLine, std::optional<Language> settingsFile,
                        std::optional<Language> locale) {
    if (commandLine) return *commandLine;
    if (settingsFile) return *settingsFile;
    return locale.value_or(Language::French);
}

std::string HelpText(bool french) {
    if (french)
        return "Utilisation : zantel [OPTION]...\n"
               "Un jeu de réflexion : faites glisser des morceaux de corde sur le plateau pour\n"
               "prolonger les cordes qui pendent au-dessus.\n"
               "\n"
               "  --fullscreen      démarrer en plein écran\n"
               "  --square-pixels   démarrer en pixels carrés au lieu de l'image 4:3\n"
               "  --lang fr|en      jouer en français ou en anglais\n"
               "  -h, --help        afficher cette aide et quitter\n"
               "  --version         afficher la version et quitter\n"
               "\n"
               "La fenêtre retient le plein écran, les pixels carrés et sa taille dans\n"
               "$XDG_CONFIG_HOME/zantel/zantel.conf (par défaut ~/.config/zantel/zantel.conf) ;\n"
               "les options ci-dessus ne valent que pour une partie. Une ligne lang=en ou\n"
               "lang=fr de ce fichier choisit la langue du jeu quand --lang ne le fait pas ;\n"
               "sans l'un ni l'autre, le jeu est en anglais si la locale l'est, sinon en\n"
               "français.\n"
               "Touches : Alt+Entrée plein écran, F11 pixels carrés, F12 capture d'écran,\n"
               "Échap sur l'écran titre pour quitter.\n";
    return "Usage: zantel [OPTION]...\n"
           "A puzzle game: drag pieces of rope onto the board to continue the ropes hanging\n"
           "above it.\n"
           "\n"
           "  --fullscreen      start in full screen\n"
           "  --square-pixels   start with square pixels instead of the 4:3 picture\n"
           "  --lang en|fr      play in English or in French\n"
           "  -h, --help        show this help and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "The window remembers full screen, square pixels and its size in\n"
           "$XDG_CONFIG_HOME/zantel/zantel.conf (by default ~/.config/zantel/zantel.conf);\n"
           "the options above hold for one run only. A line lang=en or lang=fr in that file\n"
           "chooses the game's language where --lang does not; with neither, the game is in\n"
           "English under an English locale and in French otherwise.\n"
           "Keys: Alt+Enter full screen, F11 square pixels, F12 screenshot,\n"
           "Escape on the title screen quits.\n";
}

std::string MistakeText(const CommandLine& line, bool french) {
    const std::string& mistake = line.mistake;
    const bool option = line.mistakeIsOption;
    if (french)
        return std::string("zantel: ") +
               (line.languageMistake ? "langue inconnue pour --lang (en ou fr) : "
                : option             ? "option inconnue : "
                                     : "argument inattendu : ") +
               mistake + "\nEssayez « zantel --help ».\n";
    return std::string("zantel: ") +
           (line.languageMistake ? "unknown language for --lang (en or fr): "
            : option             ? "unknown option: "
                                 : "unexpected argument: ") +
           mistake + "\nTry 'zantel --help'.\n";
}
