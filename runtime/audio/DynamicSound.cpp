/*
 * Plays sound that a handler writes on demand. Each play() gets a voice with its own buffer and
 * position; when the mixer has used up the buffer, the voice dispatches a request and copies out
 * what was written. A render that comes back short tells the mixer that the channel has ended.
 */
#include "runtime/audio/DynamicSound.hpp"

#include <algorithm>

#include "runtime/audio/AudioOutput.hpp"

namespace rt {

namespace {

class DynamicVoice : public Voice {
public:
    explicit DynamicVoice(std::weak_ptr<DynamicSound> s) : sound_(std::move(s)) {}

    std::size_t render(float* out, std::size_t frames, const SoundChannel& channel) override {
        std::size_t done = 0;
        while (done < frames) {
            if (readPos_ >= pending_.size() / 2) {
                if (ended_ || !request() || !channel.isPlaying()) break;
            }
            std::size_t n = std::min(frames - done, pending_.size() / 2 - readPos_);
            std::copy(pending_.begin() + readPos_ * 2, pending_.begin() + (readPos_ + n) * 2, out + done * 2);
            readPos_ += n;
            done += n;
        }
        return done;
    }

private:
    // Asks the handler for the next block; false when it gave nothing.
    bool request() {
        pending_.clear();
        readPos_ = 0;
        // The voice holds the sound weakly, so once the sound is gone the request yields nothing
        // and the channel ends. The lock keeps it alive during the dispatch.
        auto s = sound_.lock();
        if (s) {
            audio::SampleDataEvent e(given_, pending_);
            s->dispatchEvent(e);
        }
        std::size_t got = std::min(pending_.size() / 2, DynamicSound::kMaxFrames);
        pending_.resize(got * 2);
        given_ += static_cast<std::int64_t>(got);
        // With 1000 frames written, 1000 < 2048 marks the end, yet the result is true, so those
        // frames still play before render() stops asking.
        if (got < DynamicSound::kMinFrames) ended_ = true;
        return got > 0;
    }

    std::weak_ptr<DynamicSound> sound_;
    std::vector<float> pending_;
    std::size_t readPos_ = 0;
    std::int64_t given_ = 0;
    bool ended_ = false;
};

}  // namespace

std::shared_ptr<DynamicSound> DynamicSound::create() { return std::shared_ptr<DynamicSound>(new DynamicSound()); }

std::shared_ptr<SoundChannel> DynamicSound::play() {
    auto ch = std::make_shared<SoundChannel>(std::make_unique<DynamicVoice>(weak_from_this()));
    if (!AudioOutput::instance().start(ch)) return nullptr;
    return ch;
}

}  // namespace rt
