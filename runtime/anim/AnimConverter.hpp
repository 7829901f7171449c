// Converts the zipped bundle at a scale on the loop, as the start-up sequence expects:
// the work runs in a later loop step and ends with "complete" (bundle() then holds the
// result) or "error" (a DataEvent whose data is the reason as a std::string).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/anim/AnimBundle.hpp"
#include "runtime/core/EventDispatcher.hpp"
#include "runtime/core/Loop.hpp"

namespace rt {

class AnimConverter : public EventDispatcher {
public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* ERROR = "error";

    ~AnimConverter() override;
    // A conversion already under way is replaced.
    void convert(std::vector<std::uint8_t> zip, double scale, double contentScale = 1);
    const std::shared_ptr<AnimBundle>& bundle() const { return bundle_; }
    const std::string& lastError() const { return error_; }

private:
    std::shared_ptr<AnimBundle> bundle_;
    std::string error_;
    TimerId pending_ = 0;
};

}  // namespace rt
