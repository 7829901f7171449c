// A sine source for the tone-learning experiment.
#pragma once

#include <cstdint>
#include <vector>

class ToneGenerator {
public:
    static constexpr int SAMPLING_RATE = 44100;

    double volume = 0;

    // A whole number of hertz; setting cuts the fraction.
    int frequency() const { return _frequency; }
    void setFrequency(double f) { _frequency = static_cast<int>(f); }
    void refresh(double tweenSpeed) { _rampSpeed = tweenSpeed; }

    // Sample i = sin((i + pos) 2 pi / 44,100 x frequency) x min((pos + i) x ramp speed, volume).
    std::vector<double> getSamples(int n, std::int64_t pos) const;

private:
    int _frequency = 40;
    double _rampSpeed = 1;
};
