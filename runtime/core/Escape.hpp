// Quoting outside input in messages: bytes that a terminal would act on never reach it;
// and making outside bytes into text that the text layout accepts.
#pragma once

#include <string>
#include <string_view>

namespace rt {

// The text with every byte that is not printable written as \xNN: control characters
// (C0, DEL and the C1 range) and bytes that are not valid UTF-8. Printable ASCII and
// valid UTF-8 characters stay as they are.
std::string escapeBytes(std::string_view text);

// Whether the text is UTF-8 without NUL bytes, as text layout takes it.
bool isValidUtf8(std::string_view text);
// The text with every byte that is not part of such UTF-8 replaced by U+FFFD.
std::string makeValidUtf8(std::string_view text);

}  // namespace rt
