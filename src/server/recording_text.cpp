// A recording is a binary file: it travels in JSON as base64.
#include "server/recording_text.h"

#include "proof/proof.h"

namespace {

int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::optional<std::string> FromBase64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        int values[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + size_t(k)];
            // Padding counts only in the last two places of the final group; an '=' elsewhere
            // falls through and is refused.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                values[k] = 0;
                ++padding;
                continue;
            }
            if (padding > 0) return std::nullopt;  // data after padding
            values[k] = Sextet(c);
            if (values[k] < 0) return std::nullopt;
        }
        // Four sextets make 24 bits, cut into three bytes. "TWE=" gives 19, 22, 4, 0, so the group
        // is 0x4D6100: 'M', 'a', and a third byte left out because padding is 1.
        const uint32_t group = uint32_t(values[0]) << 18 | uint32_t(values[1]) << 12 | uint32_t(values[2]) << 6 |
                               uint32_t(values[3]);
        bytes += char(group >> 16);
        if (padding < 2) bytes += char(group >> 8 & 0xff);
        if (padding < 1) bytes += char(group & 0xff);
    }
    return bytes;
}

}  // namespace

// The extra 4 covers the group lost when the division rounds down: a limit of 10 bytes would allow
// 16 characters. Longer text returns one byte more than the limit, which ProveRecording refuses by
// size.
std::optional<std::string> RecordingBytes(const std::string& sent) {
    // Base64 grows by a third: anything longer is too large before it is decoded.
    if (sent.size() > maxRecordingBytes / 3 * 4 + 4) return std::string(maxRecordingBytes + 1, '\0');
    return FromBase64(sent);
}
