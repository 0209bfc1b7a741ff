// The title screen and the picture file "zantel.vmx": six blocks, each a 16-bit length and
// a planar picture. The first is the title, shown once per set-up; the five others stay in
// `pictures` for the rope ends and the game's result. Two more blocks may follow, read only by
// the game in English: the title and the lost game's picture with English words.
#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "screens/screens.h"

std::vector<uint8_t> pictures[6];

void ResetPictures() {
    for (std::vector<uint8_t>& picture : pictures) picture.clear();
}

namespace {

const char* const pictureFile = "zantel.vmx";
constexpr int blockCount = 6;
constexpr int englishTitle = 6, englishLose = 7;  // the blocks after the six
// Eight blocks of a length word and at most 65,535 bytes: nothing after them is ever read.
constexpr size_t longestFile = 8 * (2 + 65535);

struct Block {
    size_t offset;  // of the picture, after its length word
    size_t length;
};

// The block at `at` when it lies whole in the file, with its picture whole inside it, so no
// paste ever reads past a block or past the file; the reason when it does not.
std::string FindBlock(const std::vector<uint8_t>& file, size_t& at, int i, Block& block) {
    if (file.size() - at < 2) return "fin de fichier avant l'image " + std::to_string(i);
    const size_t length = file[at] | file[at + 1] << 8;
    if (file.size() - at - 2 < length) return "fin de fichier au milieu de l'image " + std::to_string(i);
    if (!PictureIsWhole(file.data() + at + 2, length))
        return "l'image " + std::to_string(i) + " est plus courte que sa taille";
    block = {at + 2, length};
    at += 2 + length;
    return "";
}

// Finds the six blocks, each checked before anything is drawn. In French whatever follows them
// is not ours to read; in English the two English pictures are taken from there when both are
// whole, and otherwise the French ones stand in. Tells whether the English ones were found.
bool FindBlocks(const std::vector<uint8_t>& file, Block (&blocks)[8]) {
    size_t at = 0;
    for (int i = 0; i < blockCount; ++i) {
        const std::string fault = FindBlock(file, at, i, blocks[i]);
        if (!fault.empty()) RunTimeError(pictureFile, fault);
    }
    if (gameLanguage != Language::English) return false;
    return FindBlock(file, at, englishTitle, blocks[englishTitle]).empty() &&
           FindBlock(file, at, englishLose, blocks[englishLose]).empty();
}

// The credit line: at most 22 characters, from x 440 to 615 at most, on the prompt's text row.
void DrawCreditLine() {
    SetDrawColour(14);
    HidePointer();
    DrawText(440, 340, InGameLanguage("Zantel, logiciel libre", "Zantel, free software"));
    ShowPointer();
}

}  // namespace

void LoadPictures() {
    std::optional<std::vector<uint8_t>> file = ReadFileIfPresent(pictureFile, longestFile);
    if (!file) RunTimeError(pictureFile, std::strerror(errno));
    Block blocks[8];
    if (FindBlocks(*file, blocks)) {
        blocks[0] = blocks[englishTitle];
        blocks[5] = blocks[englishLose];
    }

    PasteImage(25, 140, file->data() + blocks[0].offset);
    // assign() keeps each buffer's memory when it is large enough, so setting the title
    // screen up again and again does not grow the program.
    for (int i = 1; i < blockCount; ++i) {
        const uint8_t* picture = file->data() + blocks[i].offset;
        pictures[i].assign(picture, picture + blocks[i].length);
    }

    DrawCreditLine();
    DrawStartPrompt();
}

void DrawStartPrompt() {
    SetDrawColour(10);
    HidePointer();
    DrawText(10, 340,
             InGameLanguage("Cliquez n'importe o\x97 pour commencer           ", "Click anywhere to start"));
    ShowPointer();
}
