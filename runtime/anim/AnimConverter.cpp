/*
 * Runs AnimBundle::load from a zero timeout and reports by event; the callback captures this, so
 * replacing or destroying must cancel the timer.
 */
#include "runtime/anim/AnimConverter.hpp"

#include "runtime/core/Event.hpp"

namespace rt {

AnimConverter::~AnimConverter() {
    if (pending_) Loop::main().cancel(pending_);
}

void AnimConverter::convert(std::vector<std::uint8_t> zip, double scale, double contentScale) {
    if (pending_) Loop::main().cancel(pending_);
    pending_ = Loop::main().setTimeout(0, [this, zip = std::move(zip), scale, contentScale] {
        // Cleared before any event, so a listener may start another conversion. A failed one
        // leaves bundle_ null.
        pending_ = 0;
        std::string error;
        bundle_ = AnimBundle::load(zip, scale, contentScale, &error);
        if (bundle_) {
            error_.clear();
            dispatchEvent(COMPLETE);
        } else {
            error_ = error;
            DataEvent e(ERROR, error);
            dispatchEvent(e);
        }
    });
}

}  // namespace rt
