#include "runtime/core/Escape.hpp"

#include <cstdint>

namespace rt {

namespace {

// Length of the valid UTF-8 sequence of two to four bytes at text[i], with the code point
// it encodes in `cp`; 0 when there is none.
std::size_t utf8Sequence(std::string_view text, std::size_t i, std::uint32_t& cp) {
    const auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = b(i);
    std::size_t len = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    if (i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;  // overlong, surrogate
    return len;
}

// Length of the valid UTF-8 sequence at text[i] that encodes a printable character, or 0.
std::size_t printableUtf8(std::string_view text, std::size_t i) {
    std::uint32_t cp = 0;
    const std::size_t len = utf8Sequence(text, i, cp);
    return cp <= 0x9F ? 0 : len;  // the C1 controls
}

// Length of the text character at text[i]: a byte of ASCII other than NUL, or a valid
// sequence; 0 for a byte that is neither.
std::size_t textCharacter(std::string_view text, std::size_t i) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    if (c < 0x80) return c != 0 ? 1 : 0;
    std::uint32_t cp = 0;
    return utf8Sequence(text, i, cp);
}

}  // namespace

std::string escapeBytes(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (std::size_t len = c >= 0x80 ? printableUtf8(text, i) : 0) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
            ++i;
        }
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = textCharacter(text, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string makeValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t len = textCharacter(text, i)) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";  // U+FFFD, the replacement character
            ++i;
        }
    }
    return out;
}

}  // namespace rt
