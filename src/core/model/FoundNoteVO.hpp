// A detection result as the tuner shows it: the nearest note (already scaled by the
// reference pitch), the deviation in units of 50 cents, and the measured frequency.
#pragma once

#include <utility>

#include "core/model/Note.hpp"

class FoundNoteVO {
public:
    FoundNoteVO(Note note, double proximity, double freq) : _note(std::move(note)), _proximity(proximity), _freq(freq) {}

    const Note& note() const { return _note; }
    // Whole cents / 50 within (-50, +50) cents, else -1. Negative is flat.
    double proximity() const { return _proximity; }
    double freq() const { return _freq; }

private:
    Note _note;
    double _proximity;
    double _freq;
};
