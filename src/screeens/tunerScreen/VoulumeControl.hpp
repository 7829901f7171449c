// The input-level meter: a vertical track showing the level of each sample block on a
// scale of 0 to 135, with a handle that sets the level gate of the analysis. The track is
// green while the level is above the gate. It also holds a noise-capture road over a
// pane in its parent, which no screen starts.
#pragma once

#include <memory>

#include "runtime/display/DisplayObjectContainer.hpp"
#include "screeens/tunerScreen/NoiseCapture.hpp"

namespace rt {
class Quad;
}
class DraggableButton;
class FlatButtonGpu;

class VoulumeControl : public rt::Sprite {
public:
    static constexpr double MAX_DB = 135;
    static constexpr std::uint32_t GREEN = 0x33DB00;
    static constexpr std::uint32_t GREY = 0x52504E;

    // Adds its pane to `parent`; w is the column's width, h the track's height.
    VoulumeControl(rt::DisplayObjectContainer& parent, double w, double h);
    ~VoulumeControl() override;

    // Shows a level.
    void changeRealDB(double db);
    // Only stores the two values.
    void resize(double w, double h);
    double w() const { return _w; }
    double h() const { return _h; }
    double minDB() const { return _minDB; }
    double realDB() const { return _realDB; }

    // Records the room's noise for six seconds, then subtracts it (see NoiseCapture).
    void startNoiseCapture() { _noise.capture(); }
    const NoiseCapture& noiseCapture() const { return _noise; }

    // Never shown; its "SelectedButtonBUTTON_TRIGGERED" would show the noise pane, but a
    // button of this kind never sends it.
    std::shared_ptr<FlatButtonGpu> calibrateBut;
    const std::shared_ptr<rt::Quad>& track() const { return _scaleBG; }
    const std::shared_ptr<rt::Quad>& levelBar() const { return _scaleQuad; }
    const std::shared_ptr<DraggableButton>& handle() const { return _volumeController; }

private:
    void setGate(double db);
    void redraw();

    double _w, _h;
    double _minDB = 20;
    double _realDB = 0;
    std::shared_ptr<rt::Quad> _scaleBG, _scaleQuad;
    std::shared_ptr<DraggableButton> _volumeController;
    std::shared_ptr<rt::Sprite> _paneSpr;
    NoiseCapture _noise;
    rt::ScopedListener _levelListener;
};
