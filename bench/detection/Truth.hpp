// The true pitch of a rendered pluck, taken from the render itself: sound-font samples sit
// several cents off their nominal pitch, so the note name is not the truth.
#pragma once

#include <span>

struct PluckTruth {
    double freq = 0;    // Hz; 0 when no clear partial was found
    int partial = 0;    // 1 when the fundamental was measured, 2 when it was too weak
    double weakness = 0;  // amplitude of partial 1 over partial 2
    // The pitch that the partials 1 to 6 imply together: the amplitude-weighted mean of
    // f_k / k over the partials within 30 dB of the strongest. Above `freq` when the
    // partials are stretched (an inharmonic string), which a periodicity detector follows.
    double weighted = 0;
    // How far the partials above the first lie, in cents, from whole multiples of `freq`
    // (amplitude-weighted mean of 1200 log2(f_k / (k freq)) over k = 2 .. 6).
    double stretchCents = 0;
};

// Measures the fundamental over [fromSec, toSec) of a 44.1 kHz signal by finding the
// maxima of a Hann-windowed discrete-time Fourier transform near the first two partials
// of `nominalHz` (searched within 100 cents). The fundamental is used unless it is more
// than 20 dB below the second partial, then half the second partial's frequency. The
// partials 1 to 6 are then each found within 80 cents of k times that.
PluckTruth measureTruth(std::span<const float> signal, double fromSec, double toSec, double nominalHz);
