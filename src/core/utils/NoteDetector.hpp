// Maps a measured frequency to the nearest note of the table under the reference pitch.
#pragma once

#include <optional>

#include "core/model/FoundNoteVO.hpp"

class NoteDetector {
public:
    // The table note nearest in Hz (the higher one on equal distance) with the deviation
    // in whole cents. None for a frequency that is not a finite positive number, that
    // lies more than 100000 Hz from every note, or whose deviation is not finite.
    static std::optional<FoundNoteVO> findNote(double freq, double refMultiplier = 1);
    // Deviation of freq from noteFreq in cents, truncated toward zero to whole cents.
    static double wholeCents(double freq, double noteFreq);
};
