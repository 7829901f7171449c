// A 13-tap Blackman-windowed sinc low-pass kernel. The kernel is not normalised to unit
// gain, so whatever it filters comes out weaker by the sum of its taps.
#pragma once

#include <optional>
#include <vector>

class FirFilter {
public:
    // The designed cut-off is half of maxFreq.
    FirFilter(int sampleRate, int maxFreq);

    // Causal convolution with no history before the first sample; output as long as input.
    std::optional<std::vector<double>> apply(const std::optional<std::vector<double>>& src) const;

    const std::vector<double>& lowPassF() const { return _lowPassF; }

private:
    std::vector<double> _lowPassF;
};
