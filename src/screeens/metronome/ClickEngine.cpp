#include "screeens/metronome/ClickEngine.hpp"

#include <algorithm>

#include "runtime/audio/DynamicSound.hpp"
#include "runtime/audio/Sound.hpp"

std::int64_t ClickEngine::framesPerBeat(int bpm) {
    return std::int64_t(RATE) * 60 / std::clamp(bpm, MIN_BPM, MAX_BPM);
}

void ClickEngine::reset(int bpm, int beatsPerBar) {
    _framesPerBeat = framesPerBeat(bpm);
    _beatsPerBar = std::max(1, beatsPerBar);
    _curSample = 0;
    _bNumber = 0;
    _curBNumber = 0;
}

void ClickEngine::fill(float* out, std::size_t frames) {
    std::size_t done = 0;
    std::int64_t pos = _curSample % _framesPerBeat;  // frames into the current beat
    while (done < frames) {
        if (pos == 0) {
            _curBNumber = int(_bNumber % _beatsPerBar);
            ++_bNumber;
        }
        // The level is read for every stretch: nothing can change it within a request,
        // and a change between requests is heard from the next frame.
        int v = levelOf ? levelOf(_curBNumber) : 0;
        const rt::Sound* click = v > 0 && std::size_t(v) <= _clicks.size() ? _clicks[v - 1].get() : nullptr;
        std::int64_t k = click ? std::int64_t(click->frameCount()) : 0;
        std::size_t stretch = std::size_t(std::min<std::int64_t>(std::int64_t(frames - done), _framesPerBeat - pos));
        std::size_t clickFrames = pos < k ? std::size_t(std::min<std::int64_t>(k - pos, std::int64_t(stretch))) : 0;
        float* o = out + done * 2;
        if (clickFrames) {
            // Left channel of the decoded click on both sides; a click longer than the beat
            // is cut where the next beat begins.
            const rt::StereoFrames src = click->frames();
            const std::size_t from = std::size_t(pos) * 2;
            for (std::size_t i = 0; i < clickFrames; ++i) o[2 * i] = o[2 * i + 1] = src[from + 2 * i];
        }
        std::fill(o + clickFrames * 2, o + stretch * 2, 0.0f);
        done += stretch;
        pos += std::int64_t(stretch);
        _curSample += std::int64_t(stretch);
        if (pos == _framesPerBeat) pos = 0;
    }
}

void ClickEngine::write(rt::audio::SampleDataEvent& e) {
    _block.resize(NUM_SAMPLES * 2);
    fill(_block.data(), NUM_SAMPLES);
    e.writeFrames(_block);
}
