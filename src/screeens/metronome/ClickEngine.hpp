// Writes the metronome's clicks frame by frame into a dynamic sound stream. The beat grid
// is counted in whole output frames: beat k starts on frame k x framesPerBeat of the
// stream, whatever the timers and display frames do, and the display reads its beat from
// the same count (beatAt) so the lit cell cannot drift from the sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rt {
class Sound;
namespace audio {
class SampleDataEvent;
}
}  // namespace rt

class ClickEngine {
public:
    static constexpr int RATE = 44100;
    // Frames written per sample request.
    static constexpr std::size_t NUM_SAMPLES = 4096;
    static constexpr int MIN_BPM = 20;
    static constexpr int MAX_BPM = 300;

    // 44,100 frames a second x 60 seconds over the tempo, the fraction cut off; the tempo
    // is kept within 20..300.
    static std::int64_t framesPerBeat(int bpm);

    // Click sound n (level n) at position n - 1; its left channel is played.
    void setClicks(std::vector<std::shared_ptr<rt::Sound>> clicks) { _clicks = std::move(clicks); }
    const std::vector<std::shared_ptr<rt::Sound>>& clicks() const { return _clicks; }
    // The accent level (0 silent, 1..3 click sound) of a cell of the bar.
    std::function<int(int cell)> levelOf;

    // A new stream: frame 0 is the first beat of the bar.
    void reset(int bpm, int beatsPerBar);
    // Fills `frames` interleaved stereo frames and advances the count.
    void fill(float* out, std::size_t frames);
    // Answers one sample request with NUM_SAMPLES frames.
    void write(rt::audio::SampleDataEvent& e);

    std::int64_t beatLength() const { return _framesPerBeat; }
    // The beat that frame `frame` of the stream belongs to.
    std::int64_t beatAt(std::int64_t frame) const { return frame / _framesPerBeat; }
    std::int64_t curSample() const { return _curSample; }
    std::int64_t bNumber() const { return _bNumber; }
    int curBNumber() const { return _curBNumber; }
    int beatsPerBar() const { return _beatsPerBar; }

private:
    std::vector<std::shared_ptr<rt::Sound>> _clicks;
    std::vector<float> _block;
    std::int64_t _framesPerBeat = framesPerBeat(60);
    int _beatsPerBar = 3;
    std::int64_t _curSample = 0;  // frames written since the last reset
    std::int64_t _bNumber = 0;    // beats begun since the last reset
    int _curBNumber = 0;          // the cell whose beat is being written
};
