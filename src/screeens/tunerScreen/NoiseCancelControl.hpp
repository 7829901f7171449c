// The noise-reduction control: a captioned button that brings up a dark pane over its
// parent, whose "Start" records the room's noise for six seconds and then has the
// analysis subtract it. No screen makes one.
#pragma once

#include <memory>

#include "runtime/display/DisplayObjectContainer.hpp"
#include "screeens/tunerScreen/NoiseCapture.hpp"

namespace rt {
class Quad;
}
class FlatButtonGpu;
class SelectedButton;

class NoiseCancelControl : public rt::Sprite {
public:
    // Adds its pane, hidden, to `parent`.
    explicit NoiseCancelControl(rt::DisplayObjectContainer& parent);

    // Places the button, sizes the pane to w x h and puts "Start" centred at its bottom.
    void resize(double w, double h);

    const std::shared_ptr<SelectedButton>& button() const { return _button; }
    const std::shared_ptr<FlatButtonGpu>& startButton() const { return _start; }
    const std::shared_ptr<rt::Quad>& paneBackground() const { return _paneBg; }
    const NoiseCapture& noiseCapture() const { return _noise; }

private:
    double _tab;
    std::shared_ptr<SelectedButton> _button;
    std::shared_ptr<rt::Sprite> _pane;
    std::shared_ptr<rt::Quad> _paneBg;
    std::shared_ptr<FlatButtonGpu> _start;
    NoiseCapture _noise;
};
