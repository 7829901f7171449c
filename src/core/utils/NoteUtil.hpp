// Lookups over the note table by frequency.
#pragma once

#include <string>
#include <vector>

#include "core/model/Note.hpp"

class NoteUtil {
public:
    // Lowest index getAllOctaves goes down to (exclusive): C2.
    static constexpr unsigned MIN_NOTE = 24;

    // The table note nearest in Hz; ties go to the higher note.
    static const Note& findClosestNote(double freq);
    // The closest note, then the notes 12, 24, ... indices below it while the index is
    // above MIN_NOTE; empty when the closest note is at or below C2.
    static std::vector<const Note*> getAllOctaves(double freq);
    // Sharp English name with octave, as in a note's diagnostic text.
    static std::string getNoteName(const Note& note);
};
