// One analysis result.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/model/PeachVO.hpp"

class PeachRes {
public:
    // Spectrum or lag function of the estimator that made the result; none in tracking results.
    std::shared_ptr<std::vector<double>> magnitudes;
    std::shared_ptr<std::vector<std::uint8_t>> magnitudesBA;
    std::optional<PeachVO> foundPeach;
    double maxMag = 0;
    // Working vector of the coarse estimate.
    std::shared_ptr<std::vector<double>> magnitudesFFT;
    double maxAmpl = 0;
    double medAmpl = 0;

    PeachRes() = default;
    explicit PeachRes(std::shared_ptr<std::vector<double>> magnitudes, std::optional<PeachVO> foundPeach = std::nullopt,
                      double maxMag = 0)
        : magnitudes(std::move(magnitudes)), foundPeach(std::move(foundPeach)), maxMag(maxMag) {}

    // Back to a freshly constructed record.
    void reset() { *this = PeachRes(); }
};
