// A sound whose frames the application writes on request. While it plays, the mixer
// dispatches a SampleDataEvent on the main thread whenever the channel has used up what it
// was given; the handler writes between kMinFrames and kMaxFrames stereo frames. Writing
// fewer than kMinFrames (none at all, say, or no handler) ends the sound once what was
// written has played. The tone mixer writes 4000 frames per request, the metronome 4096.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "runtime/audio/SoundChannel.hpp"
#include "runtime/core/Event.hpp"
#include "runtime/core/EventDispatcher.hpp"

namespace rt {

// The request event sits in its own namespace: the microphone's block event has the
// same platform name (rt::mic::SampleDataEvent), and a binary links both.
namespace audio {

class SampleDataEvent : public Event {
public:
    static constexpr const char* SAMPLE_DATA = "sampleData";

    SampleDataEvent(std::int64_t position, std::vector<float>& target)
        : Event(SAMPLE_DATA), position_(position), target_(target) {}

    // Frames this channel had been given before this request.
    std::int64_t position() const { return position_; }
    void writeFrame(float left, float right) {
        target_.push_back(left);
        target_.push_back(right);
    }
    // Interleaved left, right; an odd trailing value is ignored.
    void writeFrames(std::span<const float> stereo) {
        target_.insert(target_.end(), stereo.begin(), stereo.begin() + stereo.size() / 2 * 2);
    }
    std::size_t framesWritten() const { return target_.size() / 2; }

private:
    std::int64_t position_;
    std::vector<float>& target_;
};

}  // namespace audio

class DynamicSound : public EventDispatcher, public std::enable_shared_from_this<DynamicSound> {
public:
    static constexpr std::size_t kMinFrames = 2048;
    static constexpr std::size_t kMaxFrames = 8192;

    static std::shared_ptr<DynamicSound> create();

    // Each play is its own stream from position 0; none when no channel is free.
    std::shared_ptr<SoundChannel> play();

private:
    DynamicSound() = default;
};

}  // namespace rt
