// What a metronome stream must sound like, frame by frame: beat k starts on frame
// k x beatLength with the click of its cell's level (nothing for level 0), cut where the
// next beat begins, silence in between; the click's left channel on both sides.
#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/audio/Sound.hpp"

struct ClickGrid {
    std::vector<std::shared_ptr<rt::Sound>> clicks;
    std::int64_t beatLength = 44100;
    std::vector<int> levels;

    float expected(std::int64_t frame) const {
        std::int64_t beat = frame / beatLength, into = frame % beatLength;
        int level = levels[std::size_t(beat % std::int64_t(levels.size()))];
        if (level == 0) return 0;
        const auto& c = *clicks[std::size_t(level - 1)];
        return into < std::int64_t(c.frameCount()) ? c.frames()[std::size_t(into) * 2] : 0.0f;
    }
    // Empty when `frames` stereo frames, the first being frame `first` of the stream, are
    // exactly what the grid says; otherwise where they first differ.
    std::string compare(const float* stereo, std::size_t frames, std::int64_t first) const {
        for (std::size_t i = 0; i < frames; ++i) {
            std::int64_t f = first + std::int64_t(i);
            float want = expected(f);
            if (stereo[2 * i] != want || stereo[2 * i + 1] != want) {
                std::ostringstream s;
                s << "frame " << f << " (beat " << f / beatLength << ", " << f % beatLength << " into it): got "
                  << stereo[2 * i] << "/" << stereo[2 * i + 1] << ", want " << want;
                return s.str();
            }
        }
        return {};
    }
};
