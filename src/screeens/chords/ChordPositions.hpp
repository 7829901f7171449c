// One chord type of one key with its positions, a row of the chord tree.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "screeens/chords/CHordVO.hpp"

class ChordPositions {
public:
    // Keeps the positions that pass CHordVO's checks, in file order; each one left out
    // is listed in `dropped`.
    ChordPositions(const nlohmann::json& chordType, const nlohmann::json& positions);

    std::string key;
    std::string suffix;
    std::vector<std::shared_ptr<CHordVO>> chords;
    // Each position left out: its number in the file's list (from 1) and why.
    std::vector<std::pair<std::size_t, std::string>> dropped;
    // The label of the tree row.
    const std::string& text() const { return suffix; }
};
