/*
 * Scans the whole note table for the smallest distance in Hz, then expresses the remaining
 * deviation in cents as the proximity handed back with the note.
 */
#include "core/utils/NoteDetector.hpp"

#include <cmath>

#include "core/utils/NoteDict.hpp"

std::optional<FoundNoteVO> NoteDetector::findNote(double freq, double refMultiplier) {
    // 0 Hz, a negative or an infinite frequency is no measured pitch.
    if (!(freq > 0) || !std::isfinite(freq)) return std::nullopt;
    const auto& notes = NoteDict::instance().noteDict();
    const Note* choice = nullptr;
    double diff = 100000;
    for (const Note& n : notes) {
        const double d = freq - n.freq() * refMultiplier;
        // diff keeps its sign, so squares are compared.
        if (d * d <= diff * diff) {
            choice = &n;
            diff = d;
        }
    }
    if (!choice) return std::nullopt;
    const double scaled = choice->freq() * refMultiplier;
    const double cents = wholeCents(freq, scaled);
    if (!std::isfinite(cents)) return std::nullopt;
    // 445 Hz against 440 Hz is 19 whole cents and gives 0.38; from 50 cents either way the value
    // is -1.
    const double proximity = std::abs(cents) < 50 ? cents / 50 : -1;
    return FoundNoteVO(Note(scaled, choice->octave, choice->id), proximity, freq);
}

double NoteDetector::wholeCents(double freq, double noteFreq) { return std::trunc(1200 * std::log2(freq / noteFreq)); }
