// A loaded recording decoded into one channel of samples, and its resampled copy. Whatever
// plays a BytesSound plays the resampled list (`samples` and `shifted` are the same list).
#pragma once

#include <memory>
#include <vector>

#include "runtime/audio/Sound.hpp"

class BytesSound {
public:
    // Decodes at once whatever the sound holds (a sound still loading gives what has
    // arrived, possibly nothing). `rate` is read only by the spectral road.
    explicit BytesSound(const std::shared_ptr<rt::Sound>& sound, double rate = 44100);
    static std::shared_ptr<BytesSound> createFromSound(const std::shared_ptr<rt::Sound>& sound, double rate = 44100);

    // Linear-interpolation resampling: a rate above 1 shortens the list and raises the
    // pitch by that factor. The result starts one sample late and ends in at least one 0.
    // Rates that are not finite or below 1/16 make an empty list.
    void pitchShift2(double rate);
    // The spectral road: blocks of 4,096 samples with every bin moved to 1.2 times its
    // frequency.
    void pitchShift();

    const std::vector<float>& samples() const { return _shifted; }
    const std::vector<float>& shifted() const { return _shifted; }
    // The raw decoded block, frames of left and right.
    const std::vector<float>& bytes() const { return _bytes; }
    // One sample per decoded frame: the right channel.
    const std::vector<float>& decoded() const { return _decoded; }
    double sampleRate() const { return _sampleRate; }

private:
    std::vector<float> _bytes;
    std::vector<float> _decoded;
    std::vector<float> _shifted;
    double _sampleRate;
};
