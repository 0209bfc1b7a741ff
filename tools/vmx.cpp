// zantel-vmx: makes the game's data files from their sources.
//   zantel-vmx pack OUT.vmx TITLE.png ROPE1.png ROPE2.png ROPE3.png WIN.png LOSE.png
//                   [TITLE-EN.png LOSE-EN.png]
//   zantel-vmx unpack IN.vmx OUTDIR          (writes the pictures back as PNG files)
//   zantel-vmx rules IN.txt OUT.dta          (UTF-8 text to code page 437 with CR LF)
// The PNG files are 16-colour indexed pictures in the game's own palette; a picture file
// holds six blocks of a 16-bit length and a planar picture, and may hold two more after them:
// the title and the lost game's picture in English, which only the English game reads.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/shared/png_writer.h"
#include "backends/shared/screen_image.h"
#include "frame/frame.h"
#include "png_reader.h"

namespace {

struct PictureRole {
    const char* name;  // also the file name that unpack writes
    int maxWidth, maxHeight;
};

// Larger pictures would not show whole where the game puts them: the title at (25, 140),
// a rope end above its 40-pixel column in rows 36 to 59, a result at (460, 260).
const PictureRole roles[8] = {
    {"title", 615, 210}, {"rope1", 40, 24}, {"rope2", 40, 24},      {"rope3", 40, 24},
    {"win", 180, 90},    {"lose", 180, 90}, {"title-en", 615, 210}, {"lose-en", 180, 90},
};
constexpr int frenchRoles = 6;

constexpr size_t maxPictureBytes = 65535;
constexpr size_t rulesLineLength = 56;  // characters that fit inside the rules panel

int Fail(const std::string& message) {
    std::fprintf(stderr, "zantel-vmx: %s\n", message.c_str());
    return 1;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes beside the target and renames, so a failed run never leaves a file that make
// would take for a finished one.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) std::remove(temporary.c_str());
    return !error;
}

void PutWord(std::vector<uint8_t>& out, size_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

// ---- pack ---------------------------------------------------------------------------

// The planar layout: width - 1, height - 1, then per row four bit-plane rows, plane 3
// first, the leftmost pixel in the most significant bit.
std::vector<uint8_t> EncodePicture(const PngImage& image) {
    const int width = image.width, height = image.height;
    const size_t rowBytes = static_cast<size_t>(width + 7) / 8;
    std::vector<uint8_t> picture;
    PutWord(picture, static_cast<size_t>(width - 1));
    PutWord(picture, static_cast<size_t>(height - 1));
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = image.indices.data() + y * width;
        for (int plane = 3; plane >= 0; --plane) {
            std::vector<uint8_t> bits(rowBytes, 0);
            for (int x = 0; x < width; ++x)
                if (line[x] >> plane & 1) bits[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            picture.insert(picture.end(), bits.begin(), bits.end());
        }
    }
    return picture;
}

// An indexed PNG in the game's palette, within its role's size; the reason when not.
std::string CheckPicture(const PngImage& image, const PictureRole& role) {
    if (!image.indexed || image.palette.size() > 16) return "is not an indexed picture of at most 16 colours";
    for (size_t i = 0; i < image.palette.size(); ++i)
        if ((image.palette[i] & 0xFFFFFFu) != (PaletteToRgb(gamePalette[i]) & 0xFFFFFFu))
            return "palette entry " + std::to_string(i) + " is not the game's colour " + std::to_string(i);
    if (image.width > role.maxWidth || image.height > role.maxHeight)
        return "is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
               ", more than the " + std::to_string(role.maxWidth) + " x " + std::to_string(role.maxHeight) +
               " a " + role.name + " picture may have";
    return "";
}

int Pack(const std::string& output, char** inputs, int count) {
    std::vector<uint8_t> file;
    for (int i = 0; i < count; ++i) {
        PngImage image;
        std::string error;
        if (!ReadPng(inputs[i], image, error)) return Fail(std::string(inputs[i]) + ": " + error);
        const std::string problem = CheckPicture(image, roles[i]);
        if (!problem.empty()) return Fail(std::string(inputs[i]) + " " + problem);
        const std::vector<uint8_t> picture = EncodePicture(image);
        if (picture.size() > maxPictureBytes)
            return Fail(std::string(inputs[i]) + " is too large for a block");
        PutWord(file, picture.size());
        file.insert(file.end(), picture.begin(), picture.end());
    }
    if (!WriteWholeFile(output, file)) return Fail("cannot write " + output);
    return 0;
}

// ---- unpack -------------------------------------------------------------------------

int Unpack(const std::string& input, const std::string& directory) {
    std::vector<uint8_t> file;
    if (!ReadWholeFile(input, file)) return Fail("cannot read " + input);
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) return Fail("cannot make " + directory);

    // A palette of exactly the game's 16 colours, so that what unpack writes packs again.
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = PaletteToRgb(gamePalette[i]);
    size_t at = 0;
    for (const PictureRole& role : roles) {
        // The English pictures are there or not at all.
        if (&role == &roles[frenchRoles] && at == file.size()) break;
        if (file.size() - at < 2) return Fail(input + ": ends before the " + role.name + " picture");
        const size_t length = file[at] | file[at + 1] << 8;
        at += 2;
        const uint8_t* picture = file.data() + at;
        if (file.size() - at < length) return Fail(input + ": ends inside the " + role.name + " picture");
        if (!PictureIsWhole(picture, length))
            return Fail(input + ": the " + role.name + " block is shorter than its picture");
        at += length;

        const int width = (picture[0] | picture[1] << 8) + 1;
        const int height = (picture[2] | picture[3] << 8) + 1;
        const int rowBytes = (width + 7) / 8;
        std::vector<uint8_t> indices(static_cast<size_t>(width) * height);
        const uint8_t* rows = picture + 4;
        for (int y = 0; y < height; ++y, rows += 4 * rowBytes) {
            uint8_t* line = indices.data() + y * width;
            for (int x = 0; x < width; ++x) {
                uint8_t colour = 0;
                for (int plane = 0; plane < 4; ++plane)
                    if (rows[plane * rowBytes + x / 8] & 0x80 >> (x % 8))
                        colour |= static_cast<uint8_t>(8 >> plane);
                line[x] = colour;
            }
        }
        const std::string path =
            (std::filesystem::path(directory) / (std::string(role.name) + ".png")).string();
        if (!WritePngIndexed(path, indices.data(), width, height, colours, 16))
            return Fail("cannot write " + path + ": " + std::strerror(errno));
    }
    return 0;
}

// ---- rules --------------------------------------------------------------------------

// Every character needs a code page 437 code that the viewer draws as a character (its
// codes 10, 13 and 26 end a line or the text), and every line must fit in the panel.
int Rules(const std::string& input, const std::string& output) {
    std::vector<uint8_t> text;
    if (!ReadWholeFile(input, text)) return Fail("cannot read " + input);
    std::vector<uint8_t> converted;
    const std::string whole(text.begin(), text.end());
    size_t start = 0;
    for (int number = 1; start < whole.size(); ++number) {
        size_t end = whole.find('\n', start);
        if (end == std::string::npos) end = whole.size();
        std::string line = whole.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = input + ":" + std::to_string(number) + ": ";
        for (const char byte : line)
            if (static_cast<uint8_t>(byte) < 32) return Fail(where + "a control character");
        const std::string bytes = Utf8ToCp437(line, '\0');
        for (const char byte : bytes)
            if (byte == '\0' || byte == '\n' || byte == '\r' || byte == '\x1A')
                return Fail(where + "a character with no code page 437 code the rules viewer can show");
        if (bytes.size() > rulesLineLength)
            return Fail(where + "line of " + std::to_string(bytes.size()) + " characters, more than " +
                        std::to_string(rulesLineLength));
        converted.insert(converted.end(), bytes.begin(), bytes.end());
        converted.push_back('\r');
        converted.push_back('\n');
    }
    if (!WriteWholeFile(output, converted)) return Fail("cannot write " + output);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "pack" && (argc == 9 || argc == 11)) return Pack(argv[2], argv + 3, argc - 3);
    if (mode == "unpack" && argc == 4) return Unpack(argv[2], argv[3]);
    if (mode == "rules" && argc == 4) return Rules(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: zantel-vmx pack OUT.vmx TITLE.png ROPE1.png ROPE2.png ROPE3.png WIN.png LOSE.png\n"
                 "                       [TITLE-EN.png LOSE-EN.png]\n"
                 "       zantel-vmx unpack IN.vmx OUTDIR\n"
                 "       zantel-vmx rules IN.txt OUT.dta\n");
    return 2;
}
