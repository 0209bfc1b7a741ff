// The chunks are walked with their CRCs checked, the IDAT data inflated by zlib, each row
// unfiltered, then unpacked into indices or pixels.
#include "png_reader.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Decodes a PNG held whole in memory. ReadPng first gathers the header, palette and compressed
// data from the chunks, and only after the last one judges format and size, inflates, has Unfilter
// restore the rows (with Paeth for filter 4) and unpacks them. Each failure in ReadPng sets error
// and returns false, and image may by then be partly filled.
uint32_t BigEndian(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}

// Picks the neighbour nearest to left + up - upLeft; ties go to left, then up, an order the
// encoder relies on too. With 10, 20 and 12 the guess is 18, the distances are 8, 2 and 6, and up
// wins.
uint8_t Paeth(int left, int up, int upLeft) {
    const int guess = left + up - upLeft;
    const int toLeft = std::abs(guess - left), toUp = std::abs(guess - up),
              toUpLeft = std::abs(guess - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<uint8_t>(left);
    return static_cast<uint8_t>(toUp <= toUpLeft ? up : upLeft);
}

// Undoes the row filters in place; rows hold a filter byte then rowBytes bytes each.
bool Unfilter(std::vector<uint8_t>& rows, size_t rowBytes, int height, size_t pixelBytes) {
    const std::vector<uint8_t> none(rowBytes, 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows.data() + y * (rowBytes + 1);
        const uint8_t filter = row[0];
        uint8_t* line = row + 1;
        // Rows are restored from the top down, since the filters predict from finished bytes, not
        // filtered ones. The first row sees zeros above it.
        const uint8_t* above = y > 0 ? line - (rowBytes + 1) : none.data();
        for (size_t i = 0; i < rowBytes; ++i) {
            // Steps back one whole pixel, so red is predicted from red; the first pixel has zeros
            // to its left.
            const int left = i >= pixelBytes ? line[i - pixelBytes] : 0;
            const int upLeft = i >= pixelBytes ? above[i - pixelBytes] : 0;
            int add = 0;
            switch (filter) {
            case 0:
                break;
            case 1:
                add = left;
                break;
            case 2:
                add = above[i];
                break;
            case 3:
                // Summed as int, so 200 and 100 give 150 instead of wrapping first.
                add = (left + above[i]) / 2;
                break;
            case 4:
                add = Paeth(left, above[i], upLeft);
                break;
            default:
                return false;
            }
            // The sum is meant to wrap modulo 256: 250 + 10 becomes 4.
            line[i] = static_cast<uint8_t>(line[i] + add);
        }
    }
    return true;
}

}  // namespace

bool ReadPng(const std::string& path, PngImage& image, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open it";
        return false;
    }
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) {
        error = "not a PNG file";
        return false;
    }
    int depth = 0, colourType = -1;
    std::vector<uint8_t> packed;
    // Clears what an earlier call left; palette entries are appended below and would otherwise
    // pile up.
    image = PngImage{};
    bool ended = false;
    for (size_t at = 8; !ended;) {
        // Twelve bytes are the length, type and CRC that even an empty chunk has. at never passes
        // the file's end, so the subtraction cannot wrap.
        if (file.size() - at < 12) {
            error = "the file ends inside a chunk";
            return false;
        }
        const uint32_t length = BigEndian(&file[at]);
        if (length > file.size() - at - 12) {
            error = "the file ends inside a chunk";
            return false;
        }
        const uint8_t* type = &file[at + 4];
        const uint8_t* data = type + 4;
        // The CRC covers the type and the data but not the length field, hence length + 4 from
        // type.
        if (crc32(crc32(0L, nullptr, 0), type, length + 4) != BigEndian(data + length)) {
            error = "a chunk's CRC is wrong";
            return false;
        }
        const std::string name(type, type + 4);
        if (name == "IHDR" && length == 13) {
            image.width = static_cast<int>(BigEndian(data));
            image.height = static_cast<int>(BigEndian(data + 4));
            depth = data[8];
            colourType = data[9];
            if (data[12] != 0) {
                error = "interlaced pictures are not read";
                return false;
            }
        } else if (name == "PLTE") {
            for (uint32_t i = 0; i + 2 < length; i += 3)
                image.palette.push_back(0xFF000000u | data[i] << 16 | data[i + 1] << 8 | data[i + 2]);
        } else if (name == "IDAT") {
            // The IDAT chunks are pieces of one zlib stream, so they are joined before inflating.
            packed.insert(packed.end(), data, data + length);
        } else if (name == "IEND") {
            ended = true;
        }
        // Chunks with other names are stepped over once their CRC has matched.
        at += 12 + length;
    }
    const bool indexed = colourType == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8);
    const int channels = colourType == 2 ? 3 : colourType == 6 ? 4 : 1;
    if (!indexed && !((colourType == 2 || colourType == 6) && depth == 8)) {
        error = "only indexed, RGB and RGBA pictures are read";
        return false;
    }
    // A size too big for int turns negative and is refused here as well, before any buffer is
    // sized from it.
    if (image.width <= 0 || image.height <= 0 || image.width > 16384 || image.height > 16384) {
        error = "the picture's size is missing or unlikely";
        return false;
    }
    image.indexed = indexed;
    // Rounds up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2.
    const size_t rowBytes = (static_cast<size_t>(image.width) * depth * channels + 7) / 8;
    std::vector<uint8_t> rows((rowBytes + 1) * image.height);
    // Goes in as the room in rows and comes back as the bytes inflated, so data that ends early is
    // refused too.
    uLongf size = static_cast<uLongf>(rows.size());
    if (uncompress(rows.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        size != rows.size()) {
        error = "the picture data is damaged or of the wrong length";
        return false;
    }
    if (!Unfilter(rows, rowBytes, image.height, indexed ? 1 : static_cast<size_t>(channels))) {
        error = "a row has an unknown filter";
        return false;
    }
    const size_t count = static_cast<size_t>(image.width) * image.height;
    image.pixels.resize(count);
    if (indexed) image.indices.resize(count);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* line = rows.data() + y * (rowBytes + 1) + 1;
        for (int x = 0; x < image.width; ++x) {
            const size_t i = static_cast<size_t>(y) * image.width + x;
            if (indexed) {
                // The leftmost pixel sits in the highest bits. At depth 2, x = 5 gives bit 10:
                // byte 1, shifted right by 8 - 2 - 2 = 4 and masked with 3.
                const int bit = x * depth;
                const uint8_t index =
                    static_cast<uint8_t>(line[bit / 8] >> (8 - depth - bit % 8) & ((1 << depth) - 1));
                // Must come before the lookup below; without a palette, even index 0 is refused.
                if (index >= image.palette.size()) {
                    error = "a pixel lies outside the palette";
                    return false;
                }
                image.indices[i] = index;
                image.pixels[i] = image.palette[index];
            } else {
                const uint8_t* p = line + x * channels;
                const uint32_t alpha = channels == 4 ? p[3] : 0xFFu;
                image.pixels[i] = alpha << 24 | p[0] << 16 | p[1] << 8 | p[2];
            }
        }
    }
    return true;
}
