// Sums the playing channels into blocks of output frames, on the main thread. Each channel
// keeps its own position; channels started or stopped from inside a dispatch (a sample
// request, an end event) take effect from the next block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/audio/SoundChannel.hpp"

namespace rt {

class Mixer {
public:
    // Like a phone's audio system, a fixed number of channels; play gives none beyond it.
    static constexpr std::size_t kMaxChannels = 32;

    Mixer() = default;
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // False when every channel is taken.
    bool add(const std::shared_ptr<SoundChannel>& channel);
    // Channels still mixing or waiting for their last frame to be played.
    std::size_t activeChannels() const { return mixing_.size() + ending_.size(); }

    // Overwrites `out` with `frames` mixed stereo frames, without limiting.
    void mix(float* out, std::size_t frames);
    // Frames produced so far: the index of the next frame mix() writes.
    std::int64_t mixedFrames() const { return mixed_; }

    // The output reports how far it has played; channels whose last frame is now played
    // get their end event.
    void setPlayedFrames(std::int64_t played);
    std::int64_t playedFrames() const { return played_; }

    // Drops every channel without end events (the output is being reset).
    void clear();

private:
    friend class SoundChannel;
    void detach(SoundChannel* ch);

    std::vector<std::shared_ptr<SoundChannel>> mixing_;
    std::vector<std::shared_ptr<SoundChannel>> ending_;
    std::vector<float> scratch_;
    std::int64_t mixed_ = 0;
    std::int64_t played_ = 0;
};

}  // namespace rt
