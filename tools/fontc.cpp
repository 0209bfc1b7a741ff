// Build step: turns the font's text file (a line "glyph 0xNN" then eight rows of '#' and
// '.' per character, all 256 in order) into a C++ array.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

// Reads the font text line by line into a table of 256 by 8 bytes, then prints that table as one
// braced row of eight decimal numbers per character. Two variables carry the state: current is the
// last glyph opened and rows counts how many of its rows are filled, so a header passes only when
// rows is back at 8. The output file is opened only after the whole font has been accepted.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zantel-fontc FONT.txt OUT.inc\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "zantel-fontc: cannot read " << argv[1] << "\n";
        return 1;
    }
    unsigned char glyphs[256][8] = {};
    // These values stand for a full glyph before the first, so the opening header passes both
    // tests and has to be code 0.
    int current = -1, rows = 8, lineNumber = 0;
    std::string line;
    auto fail = [&](const std::string& why) {
        std::cerr << argv[1] << ":" << lineNumber << ": " << why << "\n";
        return 1;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        if (line.rfind("glyph ", 0) == 0) {
            if (rows != 8) return fail("glyph before the previous one has eight rows");
            const int code = static_cast<int>(std::stoul(line.substr(6, 4), nullptr, 16));
            if (code != current + 1) return fail("glyphs must come in order");
            current = code;
            rows = 0;
            continue;
        }
        if (current < 0 || rows >= 8 || line.size() < 8) return fail("unexpected line");
        unsigned char bits = 0;
        for (int x = 0; x < 8; ++x) {
            // The leftmost column is the top bit: "#......#" sets 0x80 and 0x01, giving 0x81,
            // printed as 129.
            if (line[x] == '#')
                bits = static_cast<unsigned char>(bits | (0x80 >> x));
            else if (line[x] != '.')
                return fail("rows hold only '#' and '.'");
        }
        glyphs[current][rows++] = bits;
    }
    if (current != 255 || rows != 8) return fail("the font must hold all 256 glyphs");
    std::ofstream out(argv[2]);
    for (const auto& glyph : glyphs) {
        out << "{";
        for (const unsigned char row : glyph) out << static_cast<int>(row) << ",";
        out << "},\n";
    }
    return out ? 0 : 1;
}
