// The real and imaginary parts of a spectrum, handed around as a pair.
#pragma once

#include <utility>
#include <vector>

struct FFTResult {
    FFTResult() = default;
    FFTResult(std::vector<double> re_, std::vector<double> im_) : re(std::move(re_)), im(std::move(im_)) {}

    std::vector<double> re;
    std::vector<double> im;
};
