#include "runtime/audio/Mixer.hpp"

#include <algorithm>

namespace rt {

Mixer::~Mixer() { clear(); }

bool Mixer::add(const std::shared_ptr<SoundChannel>& channel) {
    if (!channel || channel->mixer_ || channel->stopped_ || channel->completed_) return false;
    if (activeChannels() >= kMaxChannels) return false;
    channel->mixer_ = this;
    mixing_.push_back(channel);
    return true;
}

void Mixer::mix(float* out, std::size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    if (scratch_.size() < frames * 2) scratch_.resize(frames * 2);
    // A sample request may start or stop channels; work on a copy of the list so that
    // those changes apply from the next block.
    auto snapshot = mixing_;
    for (auto& ch : snapshot) {
        if (ch->stopped_ || ch->mixDone_) continue;
        if (ch->startIndex_ < 0) ch->startIndex_ = mixed_;
        std::size_t n = std::min(ch->voice_->render(scratch_.data(), frames, *ch), frames);
        // A channel stopped from inside its own request keeps the frames written before it.
        const float gain = static_cast<float>(ch->volume_);
        for (std::size_t i = 0; i < n * 2; ++i) out[i] += gain * scratch_[i];
        ch->mixed_ += static_cast<std::int64_t>(n);
        if (n < frames && !ch->stopped_) ch->mixDone_ = true;
    }
    mixed_ += static_cast<std::int64_t>(frames);
    for (auto it = mixing_.begin(); it != mixing_.end();) {
        if ((*it)->mixDone_) {
            ending_.push_back(*it);
            it = mixing_.erase(it);
        } else {
            ++it;
        }
    }
}

void Mixer::setPlayedFrames(std::int64_t played) {
    played_ = played;
    auto snapshot = ending_;
    for (auto& ch : snapshot) {
        if (ch->stopped_ || ch->completed_ || ch->startIndex_ + ch->mixed_ > played) continue;
        ch->frozenPlayed_ = ch->mixed_;
        ch->completed_ = true;
        ch->mixer_ = nullptr;
        std::erase(ending_, ch);
        ch->dispatchEvent(SoundChannel::SOUND_COMPLETE);
    }
}

void Mixer::detach(SoundChannel* ch) {
    auto same = [ch](const std::shared_ptr<SoundChannel>& p) { return p.get() == ch; };
    std::erase_if(mixing_, same);
    std::erase_if(ending_, same);
}

void Mixer::clear() {
    auto all = std::move(mixing_);
    all.insert(all.end(), ending_.begin(), ending_.end());
    mixing_.clear();
    ending_.clear();
    for (auto& ch : all) {
        ch->frozenPlayed_ = ch->framesPlayed();
        ch->stopped_ = true;
        ch->mixer_ = nullptr;
    }
    // Frames mixed ahead but never played are dropped with the channels; a sink that
    // starts afresh counts from here, so later channels' positions do not lag by them.
    played_ = mixed_;
}

}  // namespace rt
