// One playing sound: its position, stop, and the end-of-playback event.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "runtime/core/EventDispatcher.hpp"

namespace rt {

class Mixer;
class SoundChannel;

// What a channel plays: fills frames on demand.
class Voice {
public:
    virtual ~Voice() = default;
    // Writes up to `frames` stereo frames (interleaved, overwriting `out`) and returns how
    // many it wrote; fewer than asked means the voice has ended after those. A voice that
    // calls out to the app checks `channel` afterwards: the app may have stopped it.
    virtual std::size_t render(float* out, std::size_t frames, const SoundChannel& channel) = 0;
};

class SoundChannel : public EventDispatcher {
public:
    // Dispatched once when the last frame has been played; never after stop().
    static constexpr const char* SOUND_COMPLETE = "soundComplete";

    SoundChannel(std::unique_ptr<Voice> voice, double startOffsetMs = 0);
    ~SoundChannel() override;

    // Milliseconds played: the start offset plus the frames that have actually reached
    // the output (not merely mixed), counting on across loops.
    double position() const;
    std::int64_t framesPlayed() const;

    // Silences the channel at once; no end event follows. Harmless when repeated.
    void stop();
    // True from play until the end event or stop.
    bool isPlaying() const { return !stopped_ && !completed_; }

    // The gain applied to what the channel plays (1 as recorded, 0 silent); it takes
    // effect from the next block mixed.
    double volume() const { return volume_; }
    void setVolume(double v) { volume_ = v > 0 ? v : 0; }

private:
    friend class Mixer;
    std::unique_ptr<Voice> voice_;
    double startOffsetMs_;
    double volume_ = 1;
    Mixer* mixer_ = nullptr;
    std::int64_t startIndex_ = -1;  // mixer frame index of the first frame, once mixed
    std::int64_t mixed_ = 0;        // frames mixed so far
    std::int64_t frozenPlayed_ = -1;
    bool mixDone_ = false;
    bool stopped_ = false;
    bool completed_ = false;
};

}  // namespace rt
