// The analysis window the analyzer hands to the coarse pitch estimate. It has an event
// type but is used as a record only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Event.hpp"

class SignalEvent : public rt::Event {
public:
    inline static const std::string SIG_RECORDED = "SPECTRUM_CALCULATED";
    using Samples = std::shared_ptr<const std::vector<double>>;

    explicit SignalEvent(std::string type = SIG_RECORDED, Samples frequencies = nullptr, Samples samples = nullptr,
                         std::int32_t prevPos = 0, std::int32_t lastPos = 0, double maxAmpl = 0, double len = 0,
                         double median = 0)
        : rt::Event(std::move(type)),
          frequencies_(std::move(frequencies)),
          samples_(std::move(samples)),
          prevPos_(prevPos),
          lastPos_(lastPos),
          maxAmpl_(maxAmpl),
          len_(len),
          median_(median) {}

    // Bin-frequency table; its length is the window length of the coarse estimate.
    const Samples& frequencies() const { return frequencies_; }
    // The analyzer's sample ring.
    const Samples& samples() const { return samples_; }
    std::int32_t prevPos() const { return prevPos_; }
    std::int32_t lastPos() const { return lastPos_; }
    double maxAmpl() const { return maxAmpl_; }
    double len() const { return len_; }
    double median() const { return median_; }

private:
    Samples frequencies_;
    Samples samples_;
    std::int32_t prevPos_;
    std::int32_t lastPos_;
    double maxAmpl_;
    double len_;
    double median_;
};
