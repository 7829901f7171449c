// The round share button of the home screen and the chord panel. A tap shares the promotion
// text and the store link, with a picture of the kept object when there is one.
#pragma once

#include <memory>
#include <string>

#include "FlatButtonGpu.hpp"

namespace rt {
class DisplayObject;
class Bitmap;
}  // namespace rt

class ShareButton : public FlatButtonGpu {
public:
    inline static const std::string SHARE_TEXT = "Guitar Tuner - Zelvora, - Tuner, Chords & Metronome";

    // The share picture fitted into w x w.
    explicit ShareButton(double w);

    // The object to picture at the next tap (none: share without a picture).
    void setChord(std::shared_ptr<rt::DisplayObject> object) { _chord = std::move(object); }
    const std::shared_ptr<rt::DisplayObject>& chord() const { return _chord; }

    // What a tap does: draws the kept object into a bitmap and hands it to the share sheet.
    void share();
    // The kept object drawn into a bitmap at the density scale; null without one.
    std::shared_ptr<rt::Bitmap> picture() const;

private:
    std::shared_ptr<rt::DisplayObject> _chord;
};
