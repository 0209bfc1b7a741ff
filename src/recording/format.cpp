// The recording's bytes: a fixed header, the events with their time steps, a checksum. The
// reader trusts nothing: a recording may come from anywhere.
#include <array>

#include "recording/recording.h"

// Turns a Recording into bytes and back. EncodeRecording writes a header of signature, version,
// language, two zero bytes, seed, day and event count, then each event as a code and a time step,
// then a checksum over all of it. ParseRecording goes the other way and works inwards: size,
// signature, version and checksum come before any header value, and the header before the events.
// The first failed check ends the reading through Refuse, which gives both a fault kind and an
// English sentence. Numbers are stored low byte first, and times as differences from the event
// before.
static constexpr char magic[4] = {'Z', 'R', 'E', 'C'};

// Works out what eight single-bit steps do to each possible byte, so that RecordingChecksum can
// take a whole byte at a time. Entry 128, for example, shifts down to 1 in seven steps and the
// eighth turns it into 0xEDB88320.
static std::array<uint32_t, 256> ChecksumTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// The CRC-32 of zip and PNG, so any tool can check a recording.
uint32_t RecordingChecksum(const uint8_t* bytes, size_t size) {
    static const std::array<uint32_t, 256> table = ChecksumTable();
    // Starting from all ones makes leading zero bytes count. An empty input gives 0, as the final
    // inversion undoes the start value.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Shifting fixes the byte order whatever the machine's own: 0x01020304 is written as 04 03 02 01.
static void PutWord(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Does no bounds check: the caller must know that four bytes exist from at onwards. The cast to
// uint8_t matters where char is signed, since a byte of 0x80 or more would otherwise spread ones
// over the higher bits.
static uint32_t WordAt(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// The events must be in time order, because each step is an unsigned difference from the time
// before it; the first counts from 0.
std::vector<uint8_t> EncodeRecording(const Recording& recording) {
    std::vector<uint8_t> out(magic, magic + 4);
    out.push_back(recordingVersion);
    out.push_back(recording.language == Language::English ? 1 : 0);
    // These two bytes bring the seed to offset 8, where ParseRecording looks for it. It refuses
    // values other than zero here.
    out.push_back(0);
    out.push_back(0);
    PutWord(out, recording.seed);
    PutWord(out, static_cast<uint32_t>(recording.day));
    PutWord(out, static_cast<uint32_t>(recording.events.size()));
    uint32_t before = 0;
    for (const RecordedEvent& event : recording.events) {
        out.push_back(event.code);
        // Seven bits a byte, low first, the high bit saying more follows.
        uint32_t step = event.playHundredths - before;
        before = event.playHundredths;
        // A step of 300 goes out as AC 02: the low seven bits, 2C, with the high bit set, then 300
        // >> 7 = 2. A step of 0 skips the loop and still takes one byte.
        while (step >= 0x80) {
            out.push_back(static_cast<uint8_t>(step | 0x80));
            step >>= 7;
        }
        out.push_back(static_cast<uint8_t>(step));
    }
    // The checksum is worked out before PutWord appends anything, so it covers every byte ahead of
    // it and not itself.
    PutWord(out, RecordingChecksum(out.data(), out.size()));
    return out;
}

static RecordingFault Refuse(RecordingFault fault, std::string& reason, std::string text) {
    reason = std::move(text);
    return fault;
}

// A time step of at most four bytes with no needless zero byte at its end, so that each
// recording has one spelling. False when the bytes run out or the step is badly written.
static bool ReadStep(std::string_view bytes, size_t& at, size_t end, uint32_t& step, bool& cutShort) {
    step = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= end) {
            cutShort = true;
            return false;
        }
        const uint8_t byte = static_cast<uint8_t>(bytes[at++]);
        step |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
        // A last byte of zero is right only when it is the sole byte: 00 is the step 0, while 80
        // 00 would be a second spelling of it and is refused.
        if ((byte & 0x80) == 0) return i == 0 || byte != 0;
    }
    // The fourth byte still announced another. cutShort stays false, so the caller reports a badly
    // written time and not a short file. Four bytes of seven bits hold steps up to 268435455.
    return false;
}

// With inProgress the recording may be empty and must not contain the end event; without it, the
// end event must be there and come last. After a refusal the recording may be partly filled, so
// callers must go by the returned fault.
RecordingFault ParseRecording(std::string_view bytes, Recording& recording, std::string& reason,
                              bool inProgress) {
    recording = Recording{};
    if (bytes.size() > largestRecording)
        return Refuse(RecordingFault::TooLarge, reason,
                      "larger than " + std::to_string(largestRecording) + " bytes");
    // The signature and version are tested as soon as enough bytes exist, ahead of the length and
    // the checksum, so a foreign file or another version is named as such and not called damaged.
    if (bytes.size() >= 4 && bytes.substr(0, 4) != std::string_view(magic, 4))
        return Refuse(RecordingFault::NotARecording, reason, "not a Zantel recording");
    if (bytes.size() >= 5 && static_cast<uint8_t>(bytes[4]) != recordingVersion)
        return Refuse(RecordingFault::UnknownVersion, reason,
                      "recording version " + std::to_string(static_cast<uint8_t>(bytes[4])) +
                          " is not known (this game reads version 1)");
    if (bytes.size() < recordingHeaderBytes + recordingTrailerBytes)
        return Refuse(RecordingFault::CutShort, reason, "cut short: the header is not whole");
    // From here on, end is where the checksum starts, and no event may read at or past it.
    const size_t end = bytes.size() - recordingTrailerBytes;
    if (WordAt(bytes, end) != RecordingChecksum(reinterpret_cast<const uint8_t*>(bytes.data()), end))
        return Refuse(RecordingFault::Damaged, reason, "damaged or cut short: the checksum does not match");

    const uint8_t language = static_cast<uint8_t>(bytes[5]);
    if (language > 1 || bytes[6] != 0 || bytes[7] != 0)
        return Refuse(RecordingFault::OutOfRange, reason, "unknown language or flags in the header");
    recording.language = language == 1 ? Language::English : Language::French;
    recording.seed = WordAt(bytes, 8);
    if (recording.seed >= gameNumberLimit)
        return Refuse(RecordingFault::OutOfRange, reason,
                      "game number " + std::to_string(recording.seed) + " is out of range (0 to " +
                          std::to_string(gameNumberLimit - 1) + ")");
    const uint32_t day = WordAt(bytes, 12);
    if (day != 0) {
        // The upper limit is tested while the value is still unsigned, so the cast cannot give a
        // negative day. RealDay then refuses dates such as 20230229.
        if (day > 99991231u || !RealDay(static_cast<int32_t>(day)))
            return Refuse(RecordingFault::OutOfRange, reason, "the day " + std::to_string(day) + " is not a date");
        recording.day = static_cast<int32_t>(day);
        if (DailySeed(recording.day / 10000, recording.day / 100 % 100, recording.day % 100) != recording.seed)
            return Refuse(RecordingFault::OutOfRange, reason,
                          "game number " + std::to_string(recording.seed) + " is not the game of the day " +
                              std::to_string(day));
    }
    const uint32_t count = WordAt(bytes, 16);
    if ((count == 0 && !inProgress) || count > maxRecordedEvents)
        return Refuse(RecordingFault::OutOfRange, reason,
                      "event count " + std::to_string(count) + " is out of range (1 to " +
                          std::to_string(maxRecordedEvents) + ")");
    // Two bytes an event at least: a count the file cannot hold is refused before reading on.
    if (count > (end - recordingHeaderBytes) / 2)
        return Refuse(RecordingFault::CutShort, reason,
                      "cut short: " + std::to_string(count) + " events announced, no room for them");

    // The count has passed both limits above, so a false count in the header cannot ask for a huge
    // reservation.
    recording.events.reserve(count);
    size_t at = recordingHeaderBytes;
    // Kept in 64 bits so that the sum with the next step cannot wrap before it is compared with
    // the 32-bit limit.
    uint64_t clock = 0;
    for (uint32_t n = 1; n <= count; ++n) {
        const std::string which = "event " + std::to_string(n) + ": ";
        if (at >= end) return Refuse(RecordingFault::CutShort, reason, which + "cut short");
        const uint8_t code = static_cast<uint8_t>(bytes[at++]);
        if (code > endEvent) return Refuse(RecordingFault::OutOfRange, reason, which + "unknown event " + std::to_string(code));
        uint32_t step = 0;
        bool cutShort = false;
        if (!ReadStep(bytes, at, end, step, cutShort))
            return cutShort ? Refuse(RecordingFault::CutShort, reason, which + "cut short")
                            : Refuse(RecordingFault::OutOfRange, reason, which + "badly written time");
        if (clock + step > UINT32_MAX)
            return Refuse(RecordingFault::OutOfRange, reason, which + "the play clock runs past its range");
        clock += step;
        if (code == endEvent && n != count)
            return Refuse(RecordingFault::OutOfOrder, reason, which + "the game ends before its last event");
        if (code == pauseEvent && !recording.events.empty() && recording.events.back().code == pauseEvent)
            return Refuse(RecordingFault::OutOfOrder, reason, which + "a pause while paused");
        recording.events.push_back({code, static_cast<uint32_t>(clock)});
    }
    if (inProgress && !recording.events.empty() && recording.events.back().code == endEvent)
        return Refuse(RecordingFault::OutOfOrder, reason, "the game has ended: it is not in progress");
    // back() needs at least one event: a count of 0 was refused above unless inProgress is set,
    // and the loop adds one event for each count.
    if (!inProgress && recording.events.back().code != endEvent)
        return Refuse(RecordingFault::OutOfOrder, reason, "the game has no end: its last event is not the end");
    // The events must fill the space exactly. Each read stops at end, so at cannot have gone past
    // it and the difference is the number of bytes left over.
    if (at != end)
        return Refuse(RecordingFault::OutOfRange, reason,
                      std::to_string(end - at) + " bytes after the end of the game");
    reason.clear();
    return RecordingFault::None;
}

// Gives the player a short text in the game's language, while the reason from ParseRecording is
// detailed and in English. ParseRecording itself does not return RefusedDrop. Having no default
// case lets compilers warn when a new fault lacks a text.
std::string RecordingFaultText(RecordingFault fault) {
    switch (fault) {
    case RecordingFault::None:
        return "";
    case RecordingFault::TooLarge:
        return InGameLanguage("enregistrement trop grand", "recording too large");
    case RecordingFault::CutShort:
        return InGameLanguage("enregistrement incomplet", "recording cut short");
    case RecordingFault::NotARecording:
        return InGameLanguage("ce n'est pas un enregistrement de Zantel", "not a Zantel recording");
    case RecordingFault::UnknownVersion:
        return InGameLanguage("version d'enregistrement inconnue", "unknown recording version");
    case RecordingFault::Damaged:
        return InGameLanguage("enregistrement abîmé", "damaged recording");
    case RecordingFault::OutOfRange:
        return InGameLanguage("valeur hors limites dans l'enregistrement", "value out of range in the recording");
    case RecordingFault::OutOfOrder:
        return InGameLanguage("événements dans le désordre", "events out of order");
    case RecordingFault::RefusedDrop:
        return InGameLanguage("coup refusé par les règles", "a move the rules refuse");
    }
    return "";
}
