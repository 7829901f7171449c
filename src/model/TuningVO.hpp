// One tuning of an instrument, or a heading row of the tuning list.
#pragma once

#include <string>
#include <vector>

#include "core/model/Note.hpp"

class TuningVO {
public:
    std::string name;
    std::string _text;
    // Shared table notes, lowest string first for the guitar; empty for a heading.
    std::vector<const Note*> notes;
    bool isTitleOnly = false;
    std::string _id;
    // For the k-th note, the 0-based number of its string button in the picture.
    std::vector<int> noteToButIndex{2, 1, 0, 3, 4, 5};

    TuningVO(std::string name, std::vector<const Note*> notes, bool isTitleOnly = false)
        : name(std::move(name)), notes(std::move(notes)), isTitleOnly(isTitleOnly) {}

    // Each note's table frequency as text followed by a blank ("82.407 110 ... ").
    // Built on first read and kept; a heading gives the empty string.
    const std::string& id();
    // The list label in the settings' current notation.
    const std::string& getListName();
    // The same in a given accidental style and notation column.
    const std::string& getListName(bool flats, unsigned notation);
};
