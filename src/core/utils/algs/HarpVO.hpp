// Blow and draw notes of a harp-like instrument. Declared for the tuner screens; nothing
// constructs one.
#pragma once

#include <utility>
#include <vector>

#include "core/model/Note.hpp"

class HarpVO {
public:
    static constexpr int BCount = 3;
    static constexpr int DCount = 4;
    static constexpr int HCount = 10;

    HarpVO(std::vector<Note> blows, std::vector<Note> draws) : _blows(std::move(blows)), _draws(std::move(draws)) {}

    const std::vector<Note>& blows() const { return _blows; }
    void setBlows(std::vector<Note> v) { _blows = std::move(v); }
    const std::vector<Note>& draws() const { return _draws; }
    void setDraws(std::vector<Note> v) { _draws = std::move(v); }

private:
    std::vector<Note> _blows;
    std::vector<Note> _draws;
};
