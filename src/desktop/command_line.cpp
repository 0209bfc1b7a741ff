// The program's options and the texts it prints for them.
#include "desktop/command_line.h"

#include <string_view>

#include "recording/recording.h"

// Takes the language named after --lang; a name it does not know is the line's mistake.
static void TakeLanguage(CommandLine& line, std::string_view name) {
    // A known name overwrites the one before it, so of two good --lang options the last holds. An
    // unknown name leaves the language already taken as it was.
    if (const std::optional<Language> language = LanguageNamed(name))
        line.language = language;
    else if (line.mistake.empty()) {
        // An empty name is kept as a pair of quotes: the message then has something to show, and
        // the mistake is not left empty, which everywhere here means that nothing has gone wrong.
        line.mistake = std::string(name.empty() ? "\"\"" : name);
        // Set together with the text, under the same test for a first mistake, so that the flag
        // always speaks of the argument kept in `mistake`.
        line.languageMistake = true;
    }
}

// A whole number from `low` to `high`, written in decimal digits alone.
static std::optional<uint32_t> NumberIn(std::string_view text, uint32_t low, uint32_t high) {
    // Nine digits make at most 999999999, which fits in 32 bits, so the sum below cannot overflow
    // and needs no check at each step. Leading zeros count towards the nine: 0000000016 is refused
    // though its value is small.
    if (text.empty() || text.size() > 9) return std::nullopt;
    uint32_t value = 0;
    for (const char c : text) {
        // A sign, a space or a decimal point refuses the whole text; nothing is read up to the
        // first bad character.
        if (c < '0' || c > '9') return std::nullopt;
        // For "16", value goes from 0 to 1, then to 1 * 10 + 6 = 16.
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    // Both ends belong to the range: with 1 and 16, the texts "1" and "16" pass, "0" and "17" do
    // not.
    if (value < low || value > high) return std::nullopt;
    return value;
}

// The value after an option; a missing one is the line's mistake.
static std::string_view ValueOf(CommandLine& line, std::string_view option, int& index, int argumentCount,
                                const char* const* arguments) {
    // Moves the caller's index on, so that the parsing loop does not read the value again as an
    // argument. The value is taken whatever it looks like: in "--game --daily", "--daily" is the
    // value of --game, which NumberIn then refuses.
    if (index + 1 < argumentCount) return arguments[++index];
    // The option came last on the line. The mistake is noted here, and the empty value returned
    // makes the caller report one too; that second report changes nothing, because ValueMistake
    // keeps the first.
    if (line.mistake.empty()) {
        line.mistake = "\"\"";
        line.valueMistakeOf = std::string(option);
    }
    return {};
}

// Notes a value that is there but does not do, unless a mistake is already held: the message names
// the first one on the line.
static void ValueMistake(CommandLine& line, std::string_view option, std::string_view value) {
    if (!line.mistake.empty()) return;
    line.mistake = std::string(value.empty() ? "\"\"" : value);
    line.valueMistakeOf = std::string(option);
}

// Goes through the whole line before it chooses an action, so the order of the options does not
// matter to that choice: "--help" followed by an unknown option still ends as a mistake. The
// options' values are stored in `line` as they come, even when the action turns out not to be
// Play.
CommandLine ParseCommandLine(int argumentCount, const char* const* arguments) {
    CommandLine line;
    bool help = false, version = false, optionsEnded = false, statistics = false;
    // Starts at 1, since argument 0 is by convention the program's own name. The branches that
    // take a value move index further themselves.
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
        else if (!optionsEnded && argument == "--game") {
            // `argument` still names the option after this call: it is a view of the text, not of
            // the place index points to.
            const std::string_view value = ValueOf(line, argument, index, argumentCount, arguments);
            line.gameNumber = NumberIn(value, 0, gameNumberLimit - 1);
            // Tests whether there is a number, not its value: 0 is a game like the others.
            if (!line.gameNumber) ValueMistake(line, argument, value);
        } else if (!optionsEnded && argument == "--daily")
            line.daily = true;
        else if (!optionsEnded && argument == "--watch") {
            // Kept as text: whether it is a place or a file is not settled here.
            line.watch = ValueOf(line, argument, index, argumentCount, arguments);
            if (line.watch.empty()) ValueMistake(line, argument, line.watch);
        } else if (!optionsEnded && argument == "--speed") {
            const std::string_view value = ValueOf(line, argument, index, argumentCount, arguments);
            // With a bad value the speed keeps what it had, 1 by default.
            const std::optional<uint32_t> speed = NumberIn(value, 1, 16);
            if (speed)
                line.speed = static_cast<int>(*speed);
            else
                ValueMistake(line, argument, value);
        } else if (!optionsEnded && argument == "--export") {
            // Two values follow, and each call to ValueOf moves on by one: the place must be read
            // before the file.
            const std::string_view place = ValueOf(line, argument, index, argumentCount, arguments);
            const std::optional<uint32_t> number = NumberIn(place, 1, 10);
            if (!number) ValueMistake(line, argument, place);
            // 0 stands for no export when the action is chosen below; a good place is at least 1,
            // so the two cannot be confused.
            line.exportPlace = number ? static_cast<int>(*number) : 0;
            line.exportFile = ValueOf(line, argument, index, argumentCount, arguments);
            if (line.exportFile.empty()) ValueMistake(line, argument, line.exportFile);
        } else if (!optionsEnded && argument == "--stats")
            statistics = true;
        else if (line.mistake.empty()) {
            // Reached by what no branch above took, and by everything after "--", even "--help" or
            // a second "--". Once a mistake is held, such arguments are passed over.
            line.mistake = std::string(argument.empty() ? "\"\"" : argument);
            // A lone "-" counts as a plain argument, hence the test for more than one character.
            line.mistakeIsOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        }
    }
    // The order of these tests is the order of precedence: an export wins over --stats when both
    // are given. When none holds, the action stays Play.
    if (!line.mistake.empty())
        line.action = CommandLineAction::Mistake;
    else if (help)
        line.action = CommandLineAction::Help;
    else if (version)
        line.action = CommandLineAction::Version;
    else if (line.exportPlace != 0)
        line.action = CommandLineAction::Export;
    else if (statistics)
        line.action = CommandLineAction::Statistics;
    return line;
}

// Each source is asked whether it names a language at all: with nothing on the command line,
// English in the settings and French from the locale, the result is English.
Language ChooseLanguage(std::optional<Language> commandLine, std::optional<Language> settingsFile,
                        std::optional<Language> locale) {
    if (commandLine) return *commandLine;
    if (settingsFile) return *settingsFile;
    return locale.value_or(Language::French);
}

// The ranges are written out in both texts, apart from the limits ParseCommandLine checks: a
// change to one must be made in the other.
std::string HelpText(bool french) {
    if (french)
        return "Utilisation : zantel [OPTION]...\n"
               "Un jeu de réflexion : faites glisser des morceaux de corde sur le plateau pour\n"
               "prolonger les cordes qui pendent au-dessus.\n"
               "\n"
               "  --fullscreen      démarrer en plein écran\n"
               "  --square-pixels   démarrer en pixels carrés au lieu de l'image 4:3\n"
               "  --lang fr|en      jouer en français ou en anglais\n"
               "  --game NUMÉRO     jouer la partie de ce numéro (0 à 8639999) : les mêmes\n"
               "                    pièces pour qui pose les mêmes pièces aux mêmes places\n"
               "  --daily           jouer la partie du jour, la même pour tous ce jour-là (UTC)\n"
               "  --watch PLACE     revoir la partie de cette place (1 à 10) des meilleurs\n"
               "  --watch FICHIER   revoir une partie enregistrée dans ce fichier ; un clic ou\n"
               "                    une touche arrête\n"
               "  --speed N         revoir N fois plus vite (1 à 16)\n"
               "  --export PLACE FICHIER  écrire l'enregistrement de cette place dans FICHIER\n"
               "  --stats           afficher les statistiques des parties jouées\n"
               "  -h, --help        afficher cette aide et quitter\n"
               "  --version         afficher la version et quitter\n"
               "\n"
               "La fenêtre retient le plein écran, les pixels carrés et sa taille dans\n"
               "$XDG_CONFIG_HOME/zantel/zantel.conf (par défaut ~/.config/zantel/zantel.conf) ;\n"
               "les options ci-dessus ne valent que pour une partie. Une ligne lang=en ou\n"
               "lang=fr de ce fichier choisit la langue du jeu quand --lang ne le fait pas ;\n"
               "sans l'un ni l'autre, le jeu est en anglais si la locale l'est, sinon en\n"
               "français.\n"
               "Jouer au clavier seul : les flèches mènent le pointeur de case en case sur le\n"
               "plateau, de bouton en bouton ailleurs ; Tab et Maj+Tab vont au bouton suivant ou\n"
               "précédent ; Entrée ou Espace cliquent, prennent le morceau suivant et le posent ;\n"
               "Échap remet le morceau pris dans sa case.\n"
               "Touches : Alt+Entrée plein écran, F11 pixels carrés, F12 capture d'écran,\n"
               "Échap sur l'écran titre pour quitter.\n"
               "Chaque partie est enregistrée ; celles des meilleurs scores sont gardées dans\n"
               "scorzant.rec, à côté de scorzant.dta, avec les statistiques.\n";
    // An option added to the French text needs its line here as well; nothing ties the two
    // together.
    return "Usage: zantel [OPTION]...\n"
           "A puzzle game: drag pieces of rope onto the board to continue the ropes hanging\n"
           "above it.\n"
           "\n"
           "  --fullscreen      start in full screen\n"
           "  --square-pixels   start with square pixels instead of the 4:3 picture\n"
           "  --lang en|fr      play in English or in French\n"
           "  --game NUMBER     play the game of that number (0 to 8639999): the same\n"
           "                    pieces for whoever puts the same pieces in the same places\n"
           "  --daily           play the game of the day, the same for everyone that day (UTC)\n"
           "  --watch PLACE     watch again the game at that place (1 to 10) of the best\n"
           "  --watch FILE      watch again a game recorded in that file; a click or a key\n"
           "                    stops it\n"
           "  --speed N         watch N times faster (1 to 16)\n"
           "  --export PLACE FILE  write the recording of that place to FILE\n"
           "  --stats           show the statistics of the games played\n"
           "  -h, --help        show this help and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "The window remembers full screen, square pixels and its size in\n"
           "$XDG_CONFIG_HOME/zantel/zantel.conf (by default ~/.config/zantel/zantel.conf);\n"
           "the options above hold for one run only. A line lang=en or lang=fr in that file\n"
           "chooses the game's language where --lang does not; with neither, the game is in\n"
           "English under an English locale and in French otherwise.\n"
           "Playing with the keyboard alone: the arrows move the pointer from cell to cell on\n"
           "the board and from button to button elsewhere; Tab and Shift+Tab go to the next or\n"
           "previous button; Enter or Space click, take up the next piece and drop it; Escape\n"
           "puts a piece taken up back in its box.\n"
           "Keys: Alt+Enter full screen, F11 square pixels, F12 screenshot,\n"
           "Escape on the title screen quits.\n"
           "Every game is recorded; those of the best scores are kept in scorzant.rec,\n"
           "beside scorzant.dta, with the statistics.\n";
}

// Expects a line whose action is Mistake; with an empty `mistake` it would still build a message,
// naming nothing.
std::string MistakeText(const CommandLine& line, bool french) {
    const std::string& mistake = line.mistake;
    const bool option = line.mistakeIsOption;
    // Looked at first, because a bad value has a wording of its own that names the option:
    // "--speed 20" gives "bad value for --speed: 20". At most one of the three kinds is set, as
    // each is noted only with the first mistake.
    if (!line.valueMistakeOf.empty())
        return french ? "zantel: valeur incorrecte pour " + line.valueMistakeOf + " : " + mistake +
                            "\nEssayez « zantel --help ».\n"
                      : "zantel: bad value for " + line.valueMistakeOf + ": " + mistake + "\nTry 'zantel --help'.\n";
    // The std::string in front is needed: the choice after it gives a plain character pointer, and
    // two of those cannot be added.
    if (french)
        return std::string("zantel: ") +
               (line.languageMistake ? "langue inconnue pour --lang (en ou fr) : "
                : option             ? "option inconnue : "
                                     : "argument inattendu : ") +
               mistake + "\nEssayez « zantel --help ».\n";
    // "--bogus" gives "unknown option: --bogus", while "bogus", or "--bogus" after "--", gives
    // "unexpected argument: " and the word.
    return std::string("zantel: ") +
           (line.languageMistake ? "unknown language for --lang (en or fr): "
            : option             ? "unknown option: "
                                 : "unexpected argument: ") +
           mistake + "\nTry 'zantel --help'.\n";
}
