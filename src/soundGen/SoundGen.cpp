#include "soundGen/SoundGen.hpp"

#include <algorithm>
#include <cmath>

namespace {

// The resampler's lowest rate (pitchShift2 makes an empty list below it).
constexpr double kMinRate = 1.0 / 16;

// Gain of the pass's linear fade-out with `left` samples to go, the current one included.
float fadeGain(std::size_t left, std::size_t fadeDist) {
    return left >= fadeDist ? 1.0f : static_cast<float>(left) / static_cast<float>(fadeDist);
}

}  // namespace

float SoundGen::Item::faded(std::size_t i) const {
    const std::vector<float>& s = bSound->samples();
    return s[i] * fadeGain(s.size() - i, fadeDistSMPL);
}

void SoundGen::Item::writeBlock(rt::audio::SampleDataEvent& e, double rate) {
    static const std::vector<float> kNone;
    const std::vector<float>& d = bSound ? bSound->decoded() : kNone;
    const std::size_t n = d.size();
    const bool playable = std::isfinite(rate) && rate >= kMinRate;
    const std::size_t len = playable ? static_cast<std::size_t>(static_cast<double>(n) / rate) : 0;
    for (std::size_t f = 0; f < BLOCK_FRAMES; ++f) {
        float v = 0;
        if (blockPos < len) {
            // From the frame number, not a running sum, so no error builds up over a pass.
            const double p = static_cast<double>(blockPos) * rate;
            const std::size_t k = std::min(static_cast<std::size_t>(p), n - 1);
            const float next = k + 1 < n ? d[k + 1] : 0.0f;  // past the end the sound is silent
            v = d[k] + static_cast<float>(p - static_cast<double>(k)) * (next - d[k]);
            v *= fadeGain(len - blockPos, fadeDistSMPL);
            ++blockPos;
        }
        e.writeFrame(v, v);
    }
    if (blockPos >= len) disposing = true;
}

SoundGen::~SoundGen() { stop(); }

void SoundGen::start() {
    _sound = rt::DynamicSound::create();
    _listener = rt::ScopedListener(
        *_sound, _sound->addEventListener(rt::audio::SampleDataEvent::SAMPLE_DATA,
                                          [this](rt::Event& e) { fill(static_cast<rt::audio::SampleDataEvent&>(e)); }));
    _channel = _sound->play();
}

void SoundGen::playBytes(const std::shared_ptr<BytesSound>& bs, int loops) {
    Item item;
    item.bSound = bs;
    _items.push_back(std::move(item));
    _loops = loops;
    _loopsEnded = 0;
}

void SoundGen::stop() {
    _listener.reset();
    _sound.reset();  // the channel asks a sound that is gone, gets nothing, and ends
}

void SoundGen::fill(rt::audio::SampleDataEvent& e) {
    bool allPlayed = false;
    for (std::size_t f = 0; f < SAMPLES_PER_REQUEST; ++f) {
        float sum = 0;
        bool anyFinished = false;
        for (Item& item : _items) {
            if (item.disposing) continue;
            const std::size_t n = item.bSound ? item.bSound->samples().size() : 0;
            if (item.currPos >= n) {
                if (++_loopsEnded >= _loops) {
                    item.disposing = true;
                    anyFinished = true;
                    continue;
                }
                item.currPos = 0;
            }
            // An empty list has no sample at position 0: it adds silence.
            if (item.currPos < n) sum += item.faded(item.currPos);
            ++item.currPos;
        }
        if (anyFinished) {
            std::erase_if(_items, [](const Item& i) { return i.disposing; });
            if (_items.empty()) allPlayed = true;
        }
        e.writeFrame(sum, sum);
    }
    if (allPlayed && onAllPlayed) onAllPlayed();
}
