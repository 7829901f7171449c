// Carries a detection result to the screens.
#pragma once

#include <memory>
#include <string>

#include "core/model/PeachRes.hpp"
#include "runtime/core/Event.hpp"

class PeachEvent : public rt::Event {
public:
    inline static const std::string PEACH_FOUND = "PEACH_FOUND";

    PeachEvent(std::string type, std::shared_ptr<const PeachRes> res)
        : rt::Event(std::move(type)), res_(std::move(res)) {
        data_ = res_;
    }
    // The carried result; nullptr only when the sender passed none.
    const std::shared_ptr<const PeachRes>& peachRes() const { return res_; }

private:
    std::shared_ptr<const PeachRes> res_;
};
