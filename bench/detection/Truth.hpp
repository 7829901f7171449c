// The true pitch of a rendered pluck, taken from the render itself: sound-font samples sit
// several cents off their nominal pitch, so the note name is not the truth.
#pragma once

#include <span>

struct PluckTruth {
    double freq = 0;    // Hz; 0 when no clear partial was found
    int partial = 0;    // 1 when the fundamental was measured, 2 when it was too weak
    double weakness = 0;  // amplitude of partial 1 over partial 2
};

// Measures the fundamental over [fromSec, toSec) of a 44.1 kHz signal by finding the
// maxima of a Hann-windowed discrete-time Fourier transform near the first two partials
// of `nominalHz` (searched within 100 cents). The fundamental is used unless it is more
// than 20 dB below the second partial, then half the second partial's frequency.
PluckTruth measureTruth(std::span<const float> signal, double fromSec, double toSec, double nominalHz);
