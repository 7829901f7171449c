// The metronome's tempo dial: a ring the finger turns around its centre (clockwise
// raises the tempo by a tenth of the distance moved, counter-clockwise lowers it), an
// amber arc growing clockwise from the top for the tempo's share of 300 BPM, a knob that
// turns with the finger and the play/pause toggle in the middle. It plays nothing; it
// tells the screen through four plain events sent on itself. Its origin is its centre.
#pragma once

#include <memory>
#include <string>

#include "runtime/controls/Buttons.hpp"
#include "runtime/display/Button.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"
#include "runtime/display/Geometry.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Shape.hpp"
#include "runtime/display/TouchEvent.hpp"

class BPMController : public rt::Sprite {
public:
    inline static const std::string ON_PLAY = "ON_PLAY";
    inline static const std::string ON_CHANGE = "ON_CHANGE";
    inline static const std::string ON_CHANGE_START = "ON_CHANGE_START";
    inline static const std::string ON_CHANGE_FINISH = "ON_CHANGE_FINISH";
    static constexpr double MIN_BEATS = 20;
    static constexpr double MAX_BEATS = 300;

    BPMController();

    // Back to stopped: the toggle shows the play symbol; no event.
    void reset();

    double currentBeats = 60;
    bool isPlaying = false;

    // The dial's size, not its drawn bounds.
    double dialWidth() const { return _w; }
    double dialHeight() const { return _h; }
    // The toggle's size; touches closer than toggleSize / 2 + 2 to the centre belong to it.
    double toggleSize() const { return _p; }
    double deadZone() const { return _p / 2 + 2; }
    double curAngle() const { return _curAngle; }
    bool isFollowing() const { return _touchId >= 0; }

    const std::shared_ptr<rt::ToggleButton>& pauseButton() const { return _pauseButton; }
    const std::shared_ptr<rt::Button>& knob() const { return buttonCircle; }
    const std::shared_ptr<rt::Shape>& arcMask() const { return _arcMask; }

    // The angle of a point from the downward vertical towards the right, -pi..pi.
    static double angleOf(rt::Point p);
    // An angle change brought into -pi..pi, so that a move across 12 o'clock counts the
    // way the finger goes.
    static double wrapAngle(double delta);

private:
    void onTouch(rt::TouchEvent& e);
    void placeKnob();
    void drawArc();

    double _w, _h, _p;
    double _curAngle = 0;
    rt::Point prevPoint, curPoint;
    int _touchId = -1;
    bool _resetting = false;
    std::shared_ptr<rt::Image> _baseRing;
    std::shared_ptr<rt::Sprite> _tempoRing;
    std::shared_ptr<rt::Shape> _arcMask;
    std::shared_ptr<rt::ToggleButton> _pauseButton;
    std::shared_ptr<rt::Button> buttonCircle;
};
