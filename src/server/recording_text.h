// A recording as JSON carries it, and back.
#pragma once
#include <optional>
#include <string>

// The recording's bytes from the string sent: the file's own text, or base64 for a binary one.
std::optional<std::string> RecordingBytes(const std::string& sent);
// The content type a recording is answered with.
std::string RecordingType(const std::string& bytes);
