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
    // A diagram shows four fret rows from baseFret: a fret (and a barre) is a row of it.
    static constexpr int MAX_FRET = 4;
    static constexpr int MAX_FINGER = 4;
    // The highest fret of a 24-fret neck; the shipped database's base frets reach 13.
    static constexpr int MAX_BASE_FRET = 24;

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
    // missing, of the wrong type or length, or a number is out of its range (then `why`,
    // when given, says which).
    static std::optional<CHordVO> fromJson(const nlohmann::json& chordType, const nlohmann::json& position,
                                           std::string* why = nullptr);
    // A record read back from storage, checked the same way.
    static std::optional<CHordVO> fromValue(const rt::Value& stored, std::string* why = nullptr);
    // The frets a stored record holds, when it holds a list of whole numbers there.
    static std::optional<std::vector<int>> storedFrets(const rt::Value& stored);
    rt::Value toValue() const;

    // Key, chord type, base fret, barre and the frets: positions that share the first
    // four still get keys of their own.
    std::string getUniqKey() const;

    // The checks shared by both readers (lengths and the range of every number); also
    // forms uniqKey. On failure `why`, when given, names the first value out of place.
    bool validateAndKey(std::string* why = nullptr);
};
