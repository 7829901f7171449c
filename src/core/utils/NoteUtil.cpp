/*
 * Finds the table note closest to a frequency and walks down from it in octaves.
 */
#include "core/utils/NoteUtil.hpp"

#include <cmath>

#include "core/utils/NoteDict.hpp"

const Note& NoteUtil::findClosestNote(double freq) {
    const auto& notes = NoteDict::instance().noteDict();
    std::size_t best = 0;
    // Relies on ascending frequencies: the last note no farther away than its lower neighbour is
    // the closest.
    for (std::size_t i = 1; i < notes.size(); ++i)
        if (std::abs(notes[i].freq() - freq) <= std::abs(notes[i - 1].freq() - freq)) best = i;
    return notes[best];
}

std::vector<const Note*> NoteUtil::getAllOctaves(double freq) {
    const auto& notes = NoteDict::instance().noteDict();
    std::vector<const Note*> result;
    // 440 Hz yields indices 57, 45 and 33.
    for (int i = static_cast<int>(findClosestNote(freq).i()); i > static_cast<int>(MIN_NOTE); i -= 12)
        result.push_back(&notes[i]);
    return result;
}

std::string NoteUtil::getNoteName(const Note& note) {
    return NoteDict::instance().getNoteNamePath(note);
}
