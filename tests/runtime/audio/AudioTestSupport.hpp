// Helpers for tests that play through the virtual sink.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "runtime/audio/AudioOutput.hpp"

class VirtualAudioTest : public ::testing::Test {
protected:
    void SetUp() override { rt::AudioOutput::instance().reset(); }
    void TearDown() override { rt::AudioOutput::instance().reset(); }
    static const std::vector<float>& played() { return rt::AudioOutput::instance().played(); }
    static std::size_t playedFrames() { return played().size() / 2; }
    static void clearPlayed() { rt::AudioOutput::instance().clearPlayed(); }
    static float left(std::size_t frame) { return played()[2 * frame]; }
    static float right(std::size_t frame) { return played()[2 * frame + 1]; }
};

// Frames whose left value is the frame index and right value its negative, so a dropped,
// repeated or swapped frame shows.
inline std::vector<float> rampFrames(std::size_t n, float from = 0) {
    std::vector<float> v(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        v[2 * i] = from + static_cast<float>(i);
        v[2 * i + 1] = -(from + static_cast<float>(i));
    }
    return v;
}
