// A recording as JSON carries it, and back.
#pragma once
#include <optional>
#include <string>

// The recording's bytes from its base64; nullopt when it is not base64. One too large to be a
// recording gives more bytes than any recording has, without being decoded.
std::optional<std::string> RecordingBytes(const std::string& sent);
