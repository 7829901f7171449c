/*
 * Switches a container between frames by swapping one child, the art at index 0. Both gotoAndStop
 * forms go through show, which keeps current_ in step with the child list.
 */
#include "runtime/anim/MovieClip.hpp"

#include <algorithm>
#include <functional>

namespace rt {

MovieClip::MovieClip(std::vector<Frame> frames, double scale) : frames_(std::move(frames)), scale_(scale) {
    // Guarantees a frame, so current_ is a valid index once the constructor ends.
    if (frames_.empty()) frames_.push_back({});
    show(0);
}

std::vector<std::string> MovieClip::frameLabels() const {
    std::vector<std::string> labels;
    for (auto& f : frames_) labels.push_back(f.label);
    return labels;
}

// With 3 frames, 0 shows the first and 9 the third.
void MovieClip::gotoAndStop(int frame) { show(std::clamp(frame, 1, totalFrames()) - 1); }

bool MovieClip::gotoAndStop(const std::string& label) {
    for (int i = 0; i < totalFrames(); ++i) {
        // Unlabelled frames never match; among equal labels the first wins.
        if (!label.empty() && frames_[i].label == label) {
            show(i);
            return true;
        }
    }
    return false;
}

void MovieClip::show(int index) {
    // Also keeps the art from being removed and added again needlessly.
    if (index == current_) return;
    if (current_ >= 0 && frames_[current_].art) removeChild(frames_[current_].art.get());
    current_ = index;
    // Frame art lies beneath the named children.
    if (auto& art = frames_[current_].art) addChildAt(art, 0);
    setRequiresRedraw();
}

std::shared_ptr<DisplayObject> MovieClip::findChild(const std::string& name) const {
    std::function<std::shared_ptr<DisplayObject>(const DisplayObjectContainer*)> walk =
        [&](const DisplayObjectContainer* c) -> std::shared_ptr<DisplayObject> {
        for (auto& child : c->children()) {
            // A child is tested before its own children, and its whole subtree before its next
            // sibling.
            if (child->name() == name) return child;
            if (auto sub = dynamic_cast<const DisplayObjectContainer*>(child.get()))
                if (auto hit = walk(sub)) return hit;
        }
        return nullptr;
    };
    return name.empty() ? nullptr : walk(this);
}

}  // namespace rt
