// One captured block of the microphone: mono 32-bit float samples at 44,100 Hz. In its own
// namespace, apart from the dynamic sound's request event of the same name (rt::audio).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/core/Event.hpp"

namespace rt::mic {

class SampleDataEvent : public Event {
public:
    static constexpr const char* SAMPLE_DATA = "sampleData";

    SampleDataEvent(std::vector<float> samples, std::int64_t position)
        : Event(SAMPLE_DATA), samples_(std::move(samples)), position_(position) {}

    const std::vector<float>& samples() const { return samples_; }
    // The same block as the byte buffer of 32-bit floats that the platform hands over.
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(samples_.data()), samples_.size() * sizeof(float)};
    }
    // Number of the block's first sample since capture started.
    std::int64_t position() const { return position_; }

private:
    std::vector<float> samples_;
    std::int64_t position_;
};

}  // namespace rt::mic
