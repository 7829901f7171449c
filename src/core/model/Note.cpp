/*
 * Writes a note and its frequency as text.
 */
#include "core/model/Note.hpp"

#include <charconv>

#include "core/utils/NoteUtil.hpp"

std::string Note::freqToText(double freq) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, freq, std::chars_format::fixed);
    // The buffer is too short for huge values: 1e100 needs 101 digits and yields "0".
    if (res.ec != std::errc()) return "0";
    return std::string(buf, res.ptr);
}

std::string Note::toString() const {
    return NoteUtil::getNoteName(*this) + " " + freqText() + "Hz";
}
