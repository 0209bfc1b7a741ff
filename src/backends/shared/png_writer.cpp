// A small PNG writer: the signature, IHDR, PLTE for indexed pictures, one IDAT holding the
// rows deflated by zlib (each row with filter 0), IEND. CRCs from zlib as well.
#include "backends/shared/png_writer.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "backends/shared/screen_image.h"
#include "platform/platform.h"

namespace {

// Builds a whole PNG in memory, then writes it to disk in one go. The public functions lay out
// pixels or indices as rows led by a zero filter byte, and WritePng deflates these and wraps them
// in chunks. A failed write or close removes the partial file and leaves the cause in errno.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    // Taken after the length is written, because the CRC covers the chunk's type and data but not
    // its length. The length counts the data alone, so the empty IEND has length 0 yet takes 12
    // bytes.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    PutBigEndian(out, static_cast<uint32_t>(crc));
}

// rows: each row already led by its filter byte.
bool WritePng(const std::string& path, int width, int height, uint8_t colourType,
              const std::vector<uint8_t>& palette, const std::vector<uint8_t>& rows) {
    std::vector<uint8_t> header;
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, colourType, 0, 0, 0});  // depth, type, deflate, filters, no interlace

    // Goes in as the buffer's capacity, the worst case for this input, and comes back as the size
    // used, to which the buffer is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 6) != Z_OK) {
        // zlib's result code does not reach the caller, so any deflate failure is reported through
        // errno as lack of memory.
        errno = ENOMEM;
        return false;
    }
    packed.resize(packedSize);

    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> file(signature, signature + 8);
    PutChunk(file, "IHDR", header);
    // PNG requires the palette before the image data; RGB pictures pass an empty one and get no
    // such chunk.
    if (!palette.empty()) PutChunk(file, "PLTE", palette);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});

    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    int error = written ? 0 : errno;
    // Closing flushes what stdio still buffers, so a full disk may show only here. An earlier
    // write error keeps its own code.
    if (std::fclose(out) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        std::remove(path.c_str());
        // Restored last, since fclose and remove can both change errno.
        errno = error;
    }
    return written;
}

}  // namespace

bool WritePngRgb(const std::string& path, const uint32_t* pixels, int width, int height) {
    std::vector<uint8_t> rows;
    // Three bytes a pixel and one filter byte a row: 640 x 350 takes 1921 * 350 = 672350 bytes.
    rows.reserve(static_cast<size_t>(width * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = pixels[y * width + x];
            rows.insert(rows.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                                     static_cast<uint8_t>(pixel)});
        }
    }
    return WritePng(path, width, height, 2, {}, rows);
}

bool WritePngIndexed(const std::string& path, const uint8_t* indices, int width, int height,
                     const uint32_t* palette, int colours) {
    std::vector<uint8_t> entries;
    for (int i = 0; i < colours; ++i)
        entries.insert(entries.end(),
                       {static_cast<uint8_t>(palette[i] >> 16), static_cast<uint8_t>(palette[i] >> 8),
                        static_cast<uint8_t>(palette[i])});
    std::vector<uint8_t> rows;
    rows.reserve(static_cast<size_t>(width + 1) * height);
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);
        // Indices are copied unchecked, so each must be below the number of palette colours.
        rows.insert(rows.end(), indices + y * width, indices + (y + 1) * width);
    }
    return WritePng(path, width, height, 3, entries, rows);
}

bool SaveScreenPng(const std::string& path) {
    std::vector<uint32_t> frame(screenWidth * screenHeight);
    ConvertScreenToFrame(frame.data());
    return WritePngRgb(path, frame.data(), screenWidth, screenHeight);
}
