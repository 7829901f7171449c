// The noise-capture road shared by the level meter and the noise-reduction panel: a dark
// pane over the tuner view while the microphone records the room's noise. show() brings
// the pane up over everything and makes it take touches; capture() records for six
// seconds, then switches noise subtraction on and fades the pane out.
#pragma once

#include <memory>

#include "runtime/core/Loop.hpp"

namespace rt {
class Sprite;
}

class NoiseCapture {
public:
    static constexpr double RECORD_MS = 6000;
    static constexpr double FADE_S = 0.6;

    explicit NoiseCapture(std::shared_ptr<rt::Sprite> pane) : _pane(std::move(pane)) {}

    // Brings the pane to the top of its parent, touchable and at alpha 1.
    void show();
    // Switches noise recording on; RECORD_MS later switches it off, switches noise
    // subtraction on and fades the pane to 0 over FADE_S, linear, untouchable. A capture
    // started while one runs starts the wait again. The end runs even when the owner is
    // gone first, so the microphone is never left recording.
    void capture();
    bool isRecording() const;

    const std::shared_ptr<rt::Sprite>& pane() const { return _pane; }

private:
    std::shared_ptr<rt::Sprite> _pane;
    rt::TimerId _timer = 0;
};
