/*
 * Builds the dial from rasterised shapes and turns finger movement into a tempo. onTouch follows
 * one touch at a time from press to release, updates _curAngle and currentBeats, sends ON_CHANGE
 * and then has placeKnob and drawArc show the new state. The toggle in the middle works apart from
 * this: its CHANGE handler flips isPlaying and sends ON_PLAY, except while reset() holds
 * _resetting.
 */
#include "screeens/metronome/BPMController.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/MainFacade.hpp"
#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Filters.hpp"
#include "runtime/display/Texture.hpp"
#include "view/BitmapUtil.hpp"
#include "view/Sizes.hpp"
#include "view/getNewSize.hpp"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr std::uint32_t kTempoColor = 0xE6B800;

std::shared_ptr<rt::Texture> rasterise(const rt::DisplayObject& o, double scale = 1) {
    return rt::Texture::fromBitmap(BitmapUtil::createBitmap(o, scale));
}

// A picture centred on the origin.
std::shared_ptr<rt::Image> centred(std::shared_ptr<rt::Texture> t) {
    auto img = std::make_shared<rt::Image>(std::move(t));
    img->setPosition(-img->width() / 2, -img->height() / 2);
    return img;
}

std::shared_ptr<rt::Texture> ringTexture(double diameter, double thickness, std::uint32_t color, double alpha) {
    rt::Shape s;
    s.graphics().lineStyle(thickness, color, alpha);
    // The stroke is centred on its path, so half the thickness is taken off: diameter 250 and
    // thickness 3 give radius 123.5 and an outer edge at 125.
    s.graphics().drawCircle(0, 0, diameter / 2 - thickness / 2);
    return rasterise(s);
}

std::shared_ptr<rt::Texture> iconTexture(const char* name, double size) {
    auto art = rt::resources::icon(name);
    // A missing icon still yields a texture of the requested size, so the toggle always has a
    // skin.
    if (!art) return rt::Texture::fromColor(size, size, 0);
    return rasterise(*art, size / 260);
}

double dialSize() {
    double d = getNewSize(250);
    if (auto& sizes = MainFacade::instance().sizes) d = std::min(d, sizes->getStageMinPercent(0.5));
    return d;
}

}  // namespace

BPMController::BPMController() : _w(dialSize()), _h(_w), _p(_w / 5) {
    double d = _w;
    double t = std::max(getNewSize(3), 3.0);

    _baseRing = centred(ringTexture(d, t, 0xFFFFFF, 0.4));
    _baseRing->setFilter(std::make_shared<rt::GlowFilter>(0xFFFFFF, 1, 1, 1));
    addChild(_baseRing);

    _tempoRing = add<rt::Sprite>();
    _tempoRing->addChild(centred(ringTexture(d, t, kTempoColor, 1)));
    _arcMask = std::make_shared<rt::Shape>();
    _tempoRing->setMask(_arcMask);
    _tempoRing->setTouchable(false);

    _pauseButton = std::make_shared<rt::ToggleButton>();
    _pauseButton->clearStyles();
    auto play = std::make_shared<rt::Image>(iconTexture("playIcon", _p));
    auto pause = std::make_shared<rt::Image>(iconTexture("pauseIcon", _p));
    _pauseButton->setDefaultSkin(pause);
    _pauseButton->setSkin(rt::ButtonState::SelectedUp, play);
    _pauseButton->setSize(_p, _p);
    _pauseButton->setPosition(-_p / 2, -_p / 2);
    // Selected means stopped. This is set before the listener is added, so it neither flips
    // isPlaying nor sends ON_PLAY.
    _pauseButton->setIsSelected(true);
    _pauseButton->addEventListener(rt::ControlEvent::CHANGE, [this](rt::Event&) {
        if (_resetting) return;
        isPlaying = !isPlaying;
        dispatchEvent(ON_PLAY);
    });
    addChild(_pauseButton);

    double k = d / 12;
    rt::Shape up, down;
    double upLine = std::max(getNewSize(2), 2.0);
    up.graphics().lineStyle(upLine, 0xFFFFFF);
    up.graphics().drawCircle(0, 0, k / 2 - upLine / 2);
    down.graphics().lineStyle(2, 0x0AACC5);
    down.graphics().drawCircle(0, 0, k / 2 - 1);
    buttonCircle = std::make_shared<rt::Button>(rasterise(up), rasterise(down));
    buttonCircle->setPivotX(buttonCircle->width() / 2);
    buttonCircle->setPivotY(buttonCircle->height() / 2);
    addChild(buttonCircle);

    placeKnob();
    drawArc();
    addEventListener(rt::TouchEvent::TOUCH, [this](rt::Event& e) { onTouch(static_cast<rt::TouchEvent&>(e)); });
}

void BPMController::reset() {
    // The flag keeps the CHANGE handler from flipping isPlaying and sending ON_PLAY while the
    // toggle is set back.
    _resetting = true;
    _pauseButton->setIsSelected(true);
    _resetting = false;
    isPlaying = false;
}

// With y pointing down, the bottom is 0, the right pi/2 and the top the seam between pi and -pi,
// so a clockwise turn lowers the angle.
double BPMController::angleOf(rt::Point p) { return std::atan2(p.x, p.y); }

// Clockwise across the top the angle jumps from about -3.1 to 3.1; the difference of 6.2 becomes
// about -0.08, still a clockwise step.
double BPMController::wrapAngle(double delta) {
    while (delta > kPi) delta -= 2 * kPi;
    while (delta < -kPi) delta += 2 * kPi;
    return delta;
}

void BPMController::onTouch(rt::TouchEvent& e) {
    auto distance = [](rt::Point a, rt::Point b) { return std::hypot(a.x - b.x, a.y - b.y); };
    if (_touchId < 0) {
        const rt::Touch* began = e.getTouch(*this, rt::TouchPhase::Began);
        if (!began) return;
        prevPoint = began->getLocation(*this);
        if (distance(prevPoint, {}) < deadZone()) return;  // the toggle's tap
        _touchId = began->id;
        dispatchEvent(ON_CHANGE_START);
        return;
    }
    const rt::Touch* t = rt::findTouch(e, _touchId);
    // Events without the followed finger are ignored, so a second finger cannot take over the
    // dial.
    if (!t) return;
    if (t->phase == rt::TouchPhase::Ended) {
        _touchId = -1;
        dispatchEvent(ON_CHANGE_FINISH);
        return;
    }
    if (t->phase != rt::TouchPhase::Moved) return;
    curPoint = t->getLocation(*this);
    double m = distance(prevPoint, curPoint);
    // prevPoint is left alone here, so after crossing the middle the next step is measured from
    // the last accepted point.
    if (m == 0 || distance(curPoint, {}) < deadZone()) return;
    double delta = wrapAngle(angleOf(curPoint) - angleOf(prevPoint));
    _curAngle -= delta;
    double s = delta < 0 ? -1 : 1;
    // A clockwise move of 50 raises 60 BPM to 65. At either limit the tempo stops while the knob
    // keeps turning.
    currentBeats = std::clamp(currentBeats - m * s / 10, MIN_BEATS, MAX_BEATS);
    // Listeners already see the new tempo, and the arc drawn afterwards includes any change they
    // make to currentBeats.
    dispatchEvent(ON_CHANGE);
    placeKnob();
    drawArc();
    prevPoint = curPoint;
}

void BPMController::placeKnob() {
    // Halfway between the toggle's edge and the ring: for a dial of 250 and a toggle of 50, that
    // is 75.
    double r = (_w / 2 - _p / 2) / 2 + _p / 2;
    buttonCircle->setPosition(r * std::cos(_curAngle), r * std::sin(_curAngle));
}

void BPMController::drawArc() {
    // A wedge from the top clockwise to the tempo's share of a turn; its straight edges lie
    // at twice the ring's radius, outside the ring.
    double f = currentBeats / MAX_BEATS;
    double R = _w;
    std::vector<rt::Point> pts{{0, -R}};
    for (int k = 1; k <= 13; ++k) {
        // At 60 BPM the limit is 72 degrees: the points lie at about 27.7 and 55.4, and from the
        // third on they all repeat 72. At 300 BPM the 13 steps close the full turn.
        double th = std::min(k * 2 * kPi / 13, f * 2 * kPi);
        pts.push_back({R * std::sin(th), -R * std::cos(th)});
    }
    pts.push_back({0, 0});
    auto& g = _arcMask->graphics();
    g.clear();
    g.beginFill(0xFFFFFF);
    g.drawPolygon(pts);
    g.endFill();
}
