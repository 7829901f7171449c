#include "soundGen/SoundGen.hpp"

#include <algorithm>

float SoundGen::Item::faded(std::size_t i) const {
    const std::vector<float>& s = bSound->samples();
    std::size_t left = s.size() - i;
    if (left >= fadeDistSMPL) return s[i];
    return s[i] * static_cast<float>(left) / static_cast<float>(fadeDistSMPL);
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
