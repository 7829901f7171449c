// A note of the equal-tempered table: pitch class, octave and frequency.
#pragma once

#include <limits>
#include <string>

class Note {
public:
    static constexpr unsigned C = 0, C_sh = 1, D_b = 1, D = 2, D_sh = 3, E_b = 3, E = 4, F = 5, F_sh = 6, G_b = 6,
                              G = 7, G_sh = 8, A_b = 8, A = 9, A_sh = 10, B_b = 10, B = 11;

    Note(double freq, unsigned octave, unsigned id) : _freq(freq), octave(octave), id(id) {}

    double freq() const { return _freq; }
    unsigned number() const { return id; }
    unsigned i() const { return 12 * octave + id; }
    // Same pitch class and octave; frequencies are not compared, so a note scaled by the
    // reference pitch still equals its table note.
    bool equal(const Note& other) const { return id == other.id && octave == other.octave; }

    // The shortest decimal that reads back as the same double, without exponent or
    // trailing zeros: 440, 58.27, 82.407. Tuning ids are built from it.
    static std::string freqToText(double freq);
    std::string freqText() const { return freqToText(_freq); }
    // Diagnostics, such as "A4 440Hz".
    std::string toString() const;

    double _freq;
    unsigned octave;
    unsigned id;
    // Distance in Hz to the next lower table note.
    double dn = std::numeric_limits<double>::quiet_NaN();
};
