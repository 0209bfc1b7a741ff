// Reading replay scripts: one command a line, '#' starts a comment. The whole script is
// checked before any of it is played, so a typing error never runs half a session.
#include "backends/headless/script.h"

#include <charconv>
#include <sstream>
#include <vector>

namespace {

// Splits on runs of whitespace, so repeated blanks never give an empty word; ParseLine relies on
// this when it looks at the first character of a word.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The number must fill the whole word: "12x" stops early and fails, and one too large for an int
// gives an error status. The range is checked after the value is stored, so a caller must not use
// value when this returns false.
bool ReadInteger(const std::string& word, int low, int high, int& value) {
    const char* end = word.data() + word.size();
    const auto [stop, status] = std::from_chars(word.data(), end, value);
    return status == std::errc() && stop == end && value >= low && value <= high;
}

// Seconds written as digits with an optional decimal part, rounded to the millisecond.
bool ReadSeconds(const std::string& word, int64_t& milliseconds) {
    // Without a dot the whole word is the integer part, since substr up to npos takes everything.
    const size_t dot = word.find('.');
    const std::string whole = word.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "" : word.substr(dot + 1);
    // A lone "." is refused, while "2." and ".5" both pass.
    if (whole.empty() && fraction.empty()) return false;
    // Six digits at most keep stoll below from overflowing and throwing.
    if (whole.size() > 6) return false;
    // This also turns away signs and a second dot, which would have landed in the fraction.
    for (const char c : whole + fraction)
        if (c < '0' || c > '9') return false;
    milliseconds = whole.empty() ? 0 : std::stoll(whole) * 1000;
    // The first decimal is worth 100 ms, the next 10, the third 1: "0.25" gives 2 * 100 + 5 * 10 =
    // 250.
    int64_t scale = 100;
    for (size_t i = 0; i < fraction.size() && i < 3; ++i, scale /= 10)
        milliseconds += (fraction[i] - '0') * scale;
    // The fourth decimal alone decides the rounding. The carry may run into the next second:
    // "0.9996" gives 999 + 1 = 1000.
    if (fraction.size() > 3 && fraction[3] >= '5') ++milliseconds;
    return true;
}

ScriptStep MouseStep(int buttons, int x, int y) {
    ScriptStep step(ScriptStep::Mouse);
    step.buttons = static_cast<int16_t>(buttons);
    step.x = static_cast<int16_t>(x);
    step.y = static_cast<int16_t>(y);
    return step;
}

// The keys of keyboard play by the names a script gives them.
struct NamedKey {
    const char* name;
    PlayKey key;
};
// ParseLine compares these names exactly, so "Left" is refused. None of them reads as a number, so
// a name cannot be confused with a key code.
constexpr NamedKey namedKeys[] = {
    {"left", PlayKey::Left},   {"right", PlayKey::Right}, {"up", PlayKey::Up},
    {"down", PlayKey::Down},   {"tab", PlayKey::Tab},     {"shift-tab", PlayKey::BackTab},
    {"enter", PlayKey::Enter}, {"space", PlayKey::Space}, {"escape", PlayKey::Escape},
};

// Reads words[first..] as points on the screen, into x and y pairs.
bool ReadPoints(const std::vector<std::string>& words, size_t first, size_t count, std::vector<int>& values) {
    // Even places are x and odd ones y, each with its own upper limit. The words are indexed
    // unchecked, so callers test the argument count first.
    for (size_t i = 0; i < count * 2; ++i) {
        int value = 0;
        const int high = i % 2 == 0 ? screenWidth - 1 : screenHeight - 1;
        if (!ReadInteger(words[first + i], 0, high, value)) return false;
        values.push_back(value);
    }
    return true;
}

// One line into its steps; an empty error means the line was good.
std::string ParseLine(const std::string& raw, std::deque<ScriptStep>& out) {
    std::string line = raw;
    // getline leaves the carriage return of a CRLF line ending in place; kept, it would be typed
    // by text or end up in the file name of a shot.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') return "";
    const size_t commandEnd = line.find_first_of(" \t", start);
    const std::string command = line.substr(start, commandEnd - start);

    if (command == "text") {
        // The rest of the line is typed as it stands, '#' included.
        const std::string rest = commandEnd == std::string::npos ? "" : line.substr(commandEnd + 1);
        // Only one blank after the command is dropped, so further leading blanks are typed too.
        if (rest.empty()) return "text needs characters to type";
        if (rest.find('\0') != std::string::npos) return "text holds a NUL byte";
        // NUL serves as the mark for a character that cannot be converted. That is why a NUL in
        // the input is refused first: afterwards the two cases would look the same.
        const std::string typed = Utf8ToCp437(rest, '\0');
        if (typed.find('\0') != std::string::npos) return "text holds a character that code page 437 lacks";
        ScriptStep step(ScriptStep::Keys);
        step.text = typed;
        out.push_back(step);
        return "";
    }
    if (command == "shot") {
        const size_t nameStart =
            commandEnd == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", commandEnd);
        if (nameStart == std::string::npos) return "shot needs a file name";
        // The name runs to the end of the line, so blanks and '#' inside it belong to it; only
        // trailing blanks are cut.
        std::string name = line.substr(nameStart);
        name.erase(name.find_last_not_of(" \t") + 1);
        ScriptStep step(ScriptStep::Shot);
        step.text = name;
        out.push_back(step);
        return "";
    }

    std::vector<std::string> words = Words(line.substr(start));
    for (size_t i = 1; i < words.size(); ++i)
        if (words[i][0] == '#') {
            // A comment may follow the arguments, but its '#' must begin a word: "move 10 20 #
            // there" has two arguments, while "20#" is a malformed number.
            words.resize(i);
            break;
        }
    const size_t arguments = words.size() - 1;
    std::vector<int> values;

    if (command == "key") {
        if (arguments == 0) return "key needs at least one code";
        // Codes go into the keyboard buffer as they are; a name is a key pressed on the
        // keyboard, which keyboard play may take. Codes written together make one step.
        for (size_t i = 1; i < words.size(); ++i) {
            const NamedKey* named = nullptr;
            for (const NamedKey& candidate : namedKeys)
                if (words[i] == candidate.name) named = &candidate;
            if (named != nullptr) {
                ScriptStep step(ScriptStep::KeyboardKey);
                step.key = named->key;
                out.push_back(step);
                continue;
            }
            int code = 0;
            if (!ReadInteger(words[i], 0, 255, code))
                return "key '" + words[i] + "' is neither a code 0..255 nor a key name";
            // The first code always starts a new step, so codes never join a text or key line
            // before it, and back() is not called on an empty queue. "key 72 left 13" makes three
            // steps: codes, named key, codes.
            if (i == 1 || out.back().kind != ScriptStep::Keys) out.push_back(ScriptStep(ScriptStep::Keys));
            out.back().text += static_cast<char>(code);
        }
    } else if (command == "move" || command == "release" || command == "click") {
        if (arguments != 2 || !ReadPoints(words, 1, 1, values))
            return command + " needs X 0..639 and Y 0..349";
        // A click is a reading with the left button down, then the release below at the same
        // point. move and release both give just that buttonless reading.
        if (command == "click") out.push_back(MouseStep(1, values[0], values[1]));
        out.push_back(MouseStep(0, values[0], values[1]));
    } else if (command == "press") {
        // BUTTONS is a sum of bits, so 3 holds two buttons at once. No release is queued here; a
        // later line has to bring one.
        int buttons = 1;
        if ((arguments != 2 && arguments != 3) || !ReadPoints(words, 1, 1, values) ||
            (arguments == 3 && !ReadInteger(words[3], 1, 7, buttons)))
            return "press needs X 0..639, Y 0..349 and optional BUTTONS 1..7";
        out.push_back(MouseStep(buttons, values[0], values[1]));
    } else if (command == "drag") {
        if (arguments != 4 || !ReadPoints(words, 1, 2, values))
            return "drag needs X1 Y1 X2 Y2 within 0..639 and 0..349";
        const int x1 = values[0], y1 = values[1], x2 = values[2], y2 = values[3];
        out.push_back(MouseStep(1, x1, y1));
        constexpr int moves = 4;
        // Multiplying before dividing keeps the integer steps even and makes the last one land on
        // the end point: x from 10 to 20 goes 12, 15, 17, 20.
        for (int k = 1; k <= moves; ++k)
            out.push_back(MouseStep(1, x1 + (x2 - x1) * k / moves, y1 + (y2 - y1) * k / moves));
        out.push_back(MouseStep(0, x2, y2));
    } else if (command == "wait") {
        ScriptStep step(ScriptStep::Wait);
        // The count is tested first, so words[1] exists when it is read.
        if (arguments != 1 || !ReadSeconds(words[1], step.milliseconds))
            return "wait needs a number of seconds such as 2 or 0.25";
        out.push_back(step);
    } else if (command == "clock") {
        int h = 0, m = 0, s = 0, c = 0;
        if (arguments != 4 || !ReadInteger(words[1], 0, 23, h) || !ReadInteger(words[2], 0, 59, m) ||
            !ReadInteger(words[3], 0, 59, s) || !ReadInteger(words[4], 0, 99, c))
            return "clock needs H 0..23, M 0..59, S 0..59 and C 0..99";
        ScriptStep step(ScriptStep::SetClock);
        step.clock = {static_cast<uint16_t>(h), static_cast<uint16_t>(m), static_cast<uint16_t>(s),
                      static_cast<uint16_t>(c)};
        out.push_back(step);
    } else {
        return "unknown command '" + command + "'";
    }
    return "";
}

}  // namespace

bool ParseScript(const std::string& script, std::deque<ScriptStep>& steps, std::string& error) {
    // Steps gather here first because a bad line may already have added some, as "key 65 oops"
    // does; returning early drops them all and leaves the caller's queue untouched.
    std::deque<ScriptStep> parsed;
    // Editors on some systems begin a UTF-8 file with a byte-order mark; it is not a command.
    const bool marked = script.rfind("\xEF\xBB\xBF", 0) == 0;
    std::istringstream in(marked ? script.substr(3) : script);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        const std::string problem = ParseLine(line, parsed);
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    steps.insert(steps.end(), parsed.begin(), parsed.end());
    return true;
}
