// One chord type of one key with its positions, a row of the chord tree.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "screeens/chords/CHordVO.hpp"

class ChordPositions {
public:
    // Keeps the positions that pass CHordVO's checks, in file order.
    ChordPositions(const nlohmann::json& chordType, const nlohmann::json& positions);

    std::string key;
    std::string suffix;
    std::vector<std::shared_ptr<CHordVO>> chords;
    // The label of the tree row.
    const std::string& text() const { return suffix; }
};
