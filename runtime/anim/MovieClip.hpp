// A clip of the animation bundle: a container whose frames each show one piece of
// artwork, beneath its named children (SVG element ids), which stay across frames and keep
// the positions and sizes they have in the artwork.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/DisplayObjectContainer.hpp"

namespace rt {

class MovieClip : public Sprite {
public:
    struct Frame {
        std::string label;                  // may be empty
        std::shared_ptr<DisplayObject> art; // null for a frame that draws nothing
    };
    // `frames` must not be empty; the clip shows frame 1.
    explicit MovieClip(std::vector<Frame> frames, double scale = 1);

    int totalFrames() const { return int(frames_.size()); }
    // 1-based.
    int currentFrame() const { return current_ + 1; }
    const std::string& currentLabel() const { return frames_[current_].label; }
    std::vector<std::string> frameLabels() const;

    // Frame numbers start at 1; numbers outside 1..totalFrames are brought inside.
    void gotoAndStop(int frame);
    // False, leaving the frame as it is, when no frame has that label.
    bool gotoAndStop(const std::string& label);

    // The scale the bundle was converted at.
    double bundleScale() const { return scale_; }

    // The first object of that name below this clip, depth first; null when there is none.
    std::shared_ptr<DisplayObject> findChild(const std::string& name) const;
    template <class T>
    std::shared_ptr<T> findChildAs(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(findChild(name));
    }

private:
    void show(int index);
    std::vector<Frame> frames_;
    int current_ = -1;
    double scale_;
};

}  // namespace rt
