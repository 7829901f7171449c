#include "screeens/chords/ChordPositions.hpp"

#include <nlohmann/json.hpp>

ChordPositions::ChordPositions(const nlohmann::json& chordType, const nlohmann::json& positions) {
    if (chordType.is_object()) {
        auto k = chordType.find("key");
        auto s = chordType.find("suffix");
        if (k != chordType.end() && k->is_string()) key = k->get<std::string>();
        if (s != chordType.end() && s->is_string()) suffix = s->get<std::string>();
    }
    if (!positions.is_array()) return;
    for (const auto& p : positions)
        if (auto c = CHordVO::fromJson(chordType, p)) chords.push_back(std::make_shared<CHordVO>(std::move(*c)));
}
