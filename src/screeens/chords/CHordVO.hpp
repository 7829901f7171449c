// One fingering position of a chord; also the stored bookmark record.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Value.hpp"

class CHordVO {
public:
    // The record's alias in storage.
    inline static const std::string ALIAS = "screeens.chords::CHordVO";
    static constexpr int MIN_MIDI = 12;
    static constexpr int MAX_MIDI = 107;
    static constexpr std::size_t STRINGS = 6;

    std::string key;
    std::string suffix;
    std::vector<int> frets;    // lowest string first: -1 muted, 0 open, n the n-th row from baseFret
    std::vector<int> fingers;  // 0 none, 1..4
    std::vector<int> midi;     // one per sounding string, lowest first
    int baseFret = -1;
    int barre = -1;  // first barre row, -1 when there is none
    bool renderKey = true;
    std::string uniqKey;

    CHordVO() = default;

    // A position of a chord type read from the database; nothing when a field is
    // missing, of the wrong type or length, or a MIDI number is out of range.
    static std::optional<CHordVO> fromJson(const nlohmann::json& chordType, const nlohmann::json& position);
    // A record read back from storage, checked the same way.
    static std::optional<CHordVO> fromValue(const rt::Value& stored);
    rt::Value toValue() const;

    // Key, chord type, base fret, barre and the frets: positions that share the first
    // four still get keys of their own.
    std::string getUniqKey() const;

    // The checks shared by both readers; also forms uniqKey.
    bool validateAndKey();
};
