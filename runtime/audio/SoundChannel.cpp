/*
 * Measures how much of a voice has been heard by comparing the mixer's played-frame count with the
 * channel's start index, and freezes the figure on stop.
 */
#include "runtime/audio/SoundChannel.hpp"

#include <algorithm>

#include "runtime/audio/AudioOutput.hpp"
#include "runtime/audio/Mixer.hpp"

namespace rt {

SoundChannel::SoundChannel(std::unique_ptr<Voice> voice, double startOffsetMs)
    : voice_(std::move(voice)), startOffsetMs_(startOffsetMs) {}

SoundChannel::~SoundChannel() = default;

std::int64_t SoundChannel::framesPlayed() const {
    if (frozenPlayed_ >= 0) return frozenPlayed_;
    if (!mixer_ || startIndex_ < 0) return 0;
    // With startIndex_ 1000, mixed_ 500 and 1200 frames played this is 200; it never exceeds 500.
    return std::clamp<std::int64_t>(mixer_->playedFrames() - startIndex_, 0, mixed_);
}

double SoundChannel::position() const {
    return startOffsetMs_ + framesPlayed() * 1000.0 / AudioOutput::kRate;
}

void SoundChannel::stop() {
    if (stopped_ || completed_) return;
    // Taken while mixer_ is still set, because framesPlayed() gives 0 without it.
    frozenPlayed_ = framesPlayed();
    stopped_ = true;
    if (Mixer* m = mixer_) {
        mixer_ = nullptr;
        m->detach(this);  // may drop the mixer's reference: touch nothing after this
    }
}

}  // namespace rt
