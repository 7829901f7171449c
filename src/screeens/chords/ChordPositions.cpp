/*
 * Turns one chord type's JSON into shared chord objects, passing the chord type along with each
 * position to CHordVO::fromJson; a key or suffix that is missing or not a string stays empty.
 */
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
    std::size_t n = 0;
    for (const auto& p : positions) {
        // Counted before the check, so a bad second position is listed as 2.
        ++n;
        std::string why;
        if (auto c = CHordVO::fromJson(chordType, p, &why))
            chords.push_back(std::make_shared<CHordVO>(std::move(*c)));
        else
            dropped.emplace_back(n, std::move(why));
    }
}
