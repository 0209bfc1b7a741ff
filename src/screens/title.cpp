// The title screen and the picture file "zantel.vmx": six blocks, each a 16-bit length and
// a planar picture. The first is the title, shown once per set-up; the five others stay in
// `pictures` for the rope ends and the game's result.
#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "screens/screens.h"

std::vector<uint8_t> pictures[6];

namespace {

const char* const pictureFile = "zantel.vmx";
constexpr int blockCount = 6;
// Six blocks of a length word and at most 65,535 bytes: nothing after them is ever read.
constexpr size_t longestFile = blockCount * (2 + 65535);

struct Block {
    size_t offset;  // of the picture, after its length word
    size_t length;
};

// Finds the six blocks and checks that each picture lies whole inside its block before
// anything is drawn, so no paste ever reads past a block or past the file.
void FindBlocks(const std::vector<uint8_t>& file, Block (&blocks)[blockCount]) {
    size_t at = 0;
    for (int i = 0; i < blockCount; ++i) {
        if (file.size() - at < 2)
            RunTimeError(pictureFile, "fin de fichier avant l'image " + std::to_string(i));
        const size_t length = file[at] | file[at + 1] << 8;
        at += 2;
        if (file.size() - at < length)
            RunTimeError(pictureFile, "fin de fichier au milieu de l'image " + std::to_string(i));
        if (!PictureIsWhole(file.data() + at, length))
            RunTimeError(pictureFile, "l'image " + std::to_string(i) + " est plus courte que sa taille");
        blocks[i] = {at, length};
        at += length;
    }
    // Whatever follows the sixth block is not ours to read.
}

// The credit line: 22 characters, x 440 to 615 on the prompt's text row.
void DrawCreditLine() {
    SetDrawColour(14);
    HidePointer();
    DrawText(440, 340, "Zantel, logiciel libre");
    ShowPointer();
}

}  // namespace

void LoadPictures() {
    std::optional<std::vector<uint8_t>> file = ReadFileIfPresent(pictureFile, longestFile);
    if (!file) RunTimeError(pictureFile, std::strerror(errno));
    Block blocks[blockCount];
    FindBlocks(*file, blocks);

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
    DrawText(10, 340, "Cliquez n'importe o\x97 pour commencer           ");
    ShowPointer();
}
