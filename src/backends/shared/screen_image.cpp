// Turning what is on show (graphics surface or text screen) into true-colour pixels, and
// enlarging it into a window's pixels in the same pass.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "backends/shared/screen_image.h"
#include "platform/platform.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZANTEL_BYTE_SHUFFLE 1
#endif

uint32_t PaletteToRgb(const PaletteEntry& entry) {
    auto eight = [](uint8_t six) { return static_cast<uint32_t>((six * 255 + 31) / 63); };
    return 0xFF000000u | eight(entry.red) << 16 | eight(entry.green) << 8 | eight(entry.blue);
}

// ---- Colour indices to pixels ---------------------------------------------------------

static void ConvertRowPlain(const uint8_t* indices, uint32_t* pixels, int count, const uint32_t colours[16]) {
    for (int i = 0; i < count; ++i) pixels[i] = colours[indices[i] & 15];
}

#ifdef ZANTEL_BYTE_SHUFFLE
// Sixteen colours fit a byte shuffle's table: one table per byte of the pixel, each looked up
// by the sixteen indices at once, and the four results interleaved into sixteen pixels.
__attribute__((target("ssse3"))) static void ConvertRowShuffle(const uint8_t* indices, uint32_t* pixels,
                                                               int count, const uint32_t colours[16]) {
    alignas(16) uint8_t planes[4][16];
    for (int i = 0; i < 16; ++i)
        for (int b = 0; b < 4; ++b) planes[b][i] = static_cast<uint8_t>(colours[i] >> (8 * b));
    const __m128i plane0 = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[0]));
    const __m128i plane1 = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[1]));
    const __m128i plane2 = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[2]));
    const __m128i plane3 = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[3]));
    const __m128i low = _mm_set1_epi8(15);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i index =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i)), low);
        const __m128i b0 = _mm_shuffle_epi8(plane0, index), b1 = _mm_shuffle_epi8(plane1, index);
        const __m128i b2 = _mm_shuffle_epi8(plane2, index), b3 = _mm_shuffle_epi8(plane3, index);
        const __m128i low01 = _mm_unpacklo_epi8(b0, b1), high01 = _mm_unpackhi_epi8(b0, b1);
        const __m128i low23 = _mm_unpacklo_epi8(b2, b3), high23 = _mm_unpackhi_epi8(b2, b3);
        __m128i* out = reinterpret_cast<__m128i*>(pixels + i);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(low01, low23));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(low01, low23));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(high01, high23));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(high01, high23));
    }
    ConvertRowPlain(indices + i, pixels + i, count - i, colours);
}

// The same with 256-bit registers, 32 pixels at a time. The byte shuffles and interleaves
// work within each half of the register, so the indices are first dealt out by groups of
// four (0-3, 8-11, 16-19, 24-27 to the low half, the others to the high half): the
// interleaved halves then come out as whole runs of eight pixels.
__attribute__((target("avx2"))) static void ConvertRowWide(const uint8_t* indices, uint32_t* pixels,
                                                           int count, const uint32_t colours[16]) {
    alignas(16) uint8_t planes[4][16];
    for (int i = 0; i < 16; ++i)
        for (int b = 0; b < 4; ++b) planes[b][i] = static_cast<uint8_t>(colours[i] >> (8 * b));
    const __m256i plane0 =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(planes[0])));
    const __m256i plane1 =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(planes[1])));
    const __m256i plane2 =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(planes[2])));
    const __m256i plane3 =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(planes[3])));
    const __m256i low = _mm256_set1_epi8(15);
    const __m256i deal = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i loaded = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(indices + i));
        const __m256i index = _mm256_and_si256(_mm256_permutevar8x32_epi32(loaded, deal), low);
        const __m256i b0 = _mm256_shuffle_epi8(plane0, index), b1 = _mm256_shuffle_epi8(plane1, index);
        const __m256i b2 = _mm256_shuffle_epi8(plane2, index), b3 = _mm256_shuffle_epi8(plane3, index);
        const __m256i low01 = _mm256_unpacklo_epi8(b0, b1), high01 = _mm256_unpackhi_epi8(b0, b1);
        const __m256i low23 = _mm256_unpacklo_epi8(b2, b3), high23 = _mm256_unpackhi_epi8(b2, b3);
        __m256i* out = reinterpret_cast<__m256i*>(pixels + i);
        _mm256_storeu_si256(out, _mm256_unpacklo_epi16(low01, low23));
        _mm256_storeu_si256(out + 1, _mm256_unpackhi_epi16(low01, low23));
        _mm256_storeu_si256(out + 2, _mm256_unpacklo_epi16(high01, high23));
        _mm256_storeu_si256(out + 3, _mm256_unpackhi_epi16(high01, high23));
    }
    ConvertRowShuffle(indices + i, pixels + i, count - i, colours);
}

enum class RowConverter { Plain, Shuffle, Wide };
static RowConverter BestConverter() {
    static const RowConverter best = __builtin_cpu_supports("avx2")    ? RowConverter::Wide
                                     : __builtin_cpu_supports("ssse3") ? RowConverter::Shuffle
                                                                       : RowConverter::Plain;
    return best;
}
#endif

void ConvertPixelRow(const uint8_t* indices, uint32_t* pixels, int count, const uint32_t colours[16]) {
#ifdef ZANTEL_BYTE_SHUFFLE
    switch (BestConverter()) {
    case RowConverter::Wide:
        return ConvertRowWide(indices, pixels, count, colours);
    case RowConverter::Shuffle:
        return ConvertRowShuffle(indices, pixels, count, colours);
    case RowConverter::Plain:
        break;
    }
#endif
    ConvertRowPlain(indices, pixels, count, colours);
}

// Text cells are 8 x 14 pixels, the 8 x 8 glyph in the middle, so 80 x 25 fill the screen.
static void ConvertTextScreen(uint32_t* frame, uint32_t background, uint32_t foreground) {
    for (int i = 0; i < screenWidth * screenHeight; ++i) frame[i] = background;
    for (int row = 0; row < textRows; ++row)
        for (int column = 0; column < textColumns; ++column) {
            const uint8_t* glyph = Glyph(textCells[row][column]);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    if (glyph[y] & (0x80 >> x))
                        frame[(row * 14 + 3 + y) * screenWidth + column * 8 + x] = foreground;
        }
}

// 0xAARRGGBB, or with red and blue swapped: the bytes red, green, blue, alpha in memory.
static uint32_t InOrder(uint32_t argb, bool redFirst) {
    return redFirst ? (argb & 0xFF00FF00u) | (argb >> 16 & 0xFFu) | (argb & 0xFFu) << 16 : argb;
}

uint32_t ScreenColour(uint32_t argb, bool redFirst) { return InOrder(argb, redFirst); }

void ScreenColours(uint32_t colours[16], bool redFirst) {
    for (int i = 0; i < 16; ++i) colours[i] = InOrder(PaletteToRgb(surfacePalette[i]), redFirst);
}

void ConvertScreenToFrame(uint32_t* frame, bool redFirst) {
    if (!surfaceOpen) {
        ConvertTextScreen(frame, InOrder(0xFF000000u, redFirst), InOrder(0xFFAAAAAAu, redFirst));
        return;
    }
    uint32_t colours[16];
    ScreenColours(colours, redFirst);
    ConvertPixelRow(&surfacePixels[0][0], frame, screenWidth * screenHeight, colours);
}

// ---- Enlarging into a window ------------------------------------------------------------

// One axis: window pixel i of the area takes the enlarged picture's sample at its centre,
// smoothed between the two nearest enlarged pixels, as a linear filter does; the enlarged
// pixels belong to screen pixels by whole blocks, so most window pixels take one.
static std::vector<ScaleTap> PlanAxis(int screenSize, int enlargement, int areaSize) {
    std::vector<ScaleTap> taps(static_cast<size_t>(std::max(areaSize, 0)));
    const int enlarged = screenSize * enlargement;
    for (int i = 0; i < areaSize; ++i) {
        const double sample = (i + 0.5) * enlarged / areaSize - 0.5;
        const double below = std::floor(sample);
        const int first = std::clamp(static_cast<int>(below), 0, enlarged - 1);
        const int second = std::clamp(static_cast<int>(below) + 1, 0, enlarged - 1);
        ScaleTap tap{static_cast<uint16_t>(first / enlargement), static_cast<uint16_t>(second / enlargement),
                     static_cast<uint16_t>(std::lround((sample - below) * 256))};
        if (tap.weight >= 256) tap = {tap.second, tap.second, 0};
        if (tap.weight == 0 || tap.first == tap.second) tap = {tap.first, tap.first, 0};
        taps[i] = tap;
    }
    return taps;
}

int Enlargement(const ScreenArea& area) {
    const int across = (area.width + screenWidth - 1) / screenWidth;
    const int down = (area.height + screenHeight - 1) / screenHeight;
    return std::max({across, down, 1});
}

ScalePlan PlanScaling(const ScreenArea& area, int outputWidth, int outputHeight) {
    ScalePlan plan;
    plan.area = area;
    plan.outputWidth = outputWidth;
    plan.outputHeight = outputHeight;
    const int enlargement = Enlargement(area);
    plan.columns = PlanAxis(screenWidth, enlargement, area.width);
    plan.rows = PlanAxis(screenHeight, enlargement, area.height);
    plan.line[0].assign(static_cast<size_t>(std::max(area.width, 0)), 0);
    plan.line[1] = plan.line[0];
    return plan;
}

// Two pixels mixed byte by byte, the second with weight/256; whatever the order of the
// colours in the pixel, each takes one byte.
static inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t keep = 256 - weight;
    const uint32_t redBlue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight + 0x800080u) >> 8 & 0xFF00FFu;
    const uint32_t greenAlpha =
        ((a >> 8 & 0xFF00FFu) * keep + (b >> 8 & 0xFF00FFu) * weight + 0x800080u) & 0xFF00FF00u;
    return redBlue | greenAlpha;
}

// A screen row widened to the area: each window pixel from at most two screen pixels.
static void WidenRow(const ScalePlan& plan, const uint32_t* row, uint32_t* line) {
    const ScaleTap* tap = plan.columns.data();
    for (int x = 0; x < plan.area.width; ++x, ++tap)
        line[x] = tap->weight == 0 ? row[tap->first] : Blend(row[tap->first], row[tap->second], tap->weight);
}

static void MixRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out, int width) {
    const uint8_t* first = reinterpret_cast<const uint8_t*>(a);
    const uint8_t* second = reinterpret_cast<const uint8_t*>(b);
    uint8_t* mixed = reinterpret_cast<uint8_t*>(out);
    const uint16_t keep = static_cast<uint16_t>(256 - weight), take = static_cast<uint16_t>(weight);
    for (int i = 0; i < width * 4; ++i)
        mixed[i] = static_cast<uint8_t>((first[i] * keep + second[i] * take + 128) >> 8);
}

void DrawScaled(ScalePlan& plan, void (*screenRow)(int y, uint32_t* pixels), int firstRow, int lastRow,
                uint32_t black, uint32_t* output, int pitch, int& firstDrawn, int& lastDrawn) {
    const ScreenArea& area = plan.area;
    firstDrawn = plan.outputHeight;
    lastDrawn = -1;
    const bool whole = firstRow <= 0 && lastRow >= screenHeight - 1;
    if (whole) {
        for (int y = 0; y < plan.outputHeight; ++y) {
            uint32_t* out = output + static_cast<ptrdiff_t>(y) * pitch;
            if (y < area.y || y >= area.y + area.height) {
                std::fill(out, out + plan.outputWidth, black);
            } else {
                std::fill(out, out + area.x, black);
                std::fill(out + area.x + area.width, out + plan.outputWidth, black);
            }
        }
        firstDrawn = 0;
        lastDrawn = plan.outputHeight - 1;
    }
    // The two screen rows last widened, by their number (-1: none).
    int held[2] = {-1, -1};
    uint32_t row[screenWidth];
    auto widened = [&](int screenY) -> const uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (held[k] == screenY) return plan.line[k].data();
        // Rows are asked for in order: the older of the two goes.
        const int k = held[0] < held[1] ? 0 : 1;
        screenRow(screenY, row);
        WidenRow(plan, row, plan.line[k].data());
        held[k] = screenY;
        return plan.line[k].data();
    };
    for (int y = 0; y < area.height; ++y) {
        const ScaleTap& tap = plan.rows[y];
        if (tap.second < firstRow || tap.first > lastRow) continue;
        uint32_t* out = output + static_cast<ptrdiff_t>(area.y + y) * pitch + area.x;
        if (tap.weight == 0) {
            std::memcpy(out, widened(tap.first), static_cast<size_t>(area.width) * 4);
        } else {
            const uint32_t* a = widened(tap.first);
            const uint32_t* b = widened(tap.second);
            MixRows(a, b, tap.weight, out, area.width);
        }
        firstDrawn = std::min(firstDrawn, area.y + y);
        lastDrawn = std::max(lastDrawn, area.y + y);
    }
}
