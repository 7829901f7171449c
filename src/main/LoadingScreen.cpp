/*
 * Draws two copies of the same text on top of each other and widens a mask over the coloured one
 * as the percentage grows. The children are built when the screen first reaches a stage, because
 * their sizes come from it; a percentage set earlier is stored and applied then. Tweens drive the
 * bar through the named number property "percent", and every change ends in setPercent. Stage
 * resizes go to layout, which places the parts again without rebuilding them.
 */
#include "main/LoadingScreen.hpp"

#include <algorithm>

#include "constants/Fonts.hpp"
#include "main/MotivationTips.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/display/TextField.hpp"
#include "runtime/tween/Tween.hpp"
#include "view/getNewSize.hpp"

LoadingScreen::LoadingScreen(double firstPhaseMs) : _firstPhaseMs(firstPhaseMs), _gap(getNewSize(20)) {
    // The target check ignores the same event coming from a child, and the backdrop check keeps a
    // second adding from building everything twice.
    addEventListener(ADDED_TO_STAGE, [this](rt::Event& e) {
        if (e.target() == this && !_backdrop) build();
    });
    addEventListener(REMOVED_FROM_STAGE, [this](rt::Event& e) {
        if (e.target() == this && _tips) _tips->dispose();
    });
}

// The flag is cleared first: while this body runs, a weak pointer to it can still be locked, so
// callbacks test the value as well as the lock.
LoadingScreen::~LoadingScreen() {
    *_alive = false;
    if (_tween) _tween->stop();
}

std::shared_ptr<rt::TextField> LoadingScreen::makeCopy(std::uint32_t color, double shortSide) {
    rt::TextFormat fmt;
    fmt.font = Fonts::DIGIT;
    fmt.size = 24;
    fmt.color = color;
    auto tf = std::make_shared<rt::TextField>(400, 100, "Loading...", fmt);
    tf->setSize(tf->textWidth() + 4, tf->textHeight() + 2 * rt::TextField::GUTTER);
    tf->setTouchable(false);
    // The text is scaled to a width that narrow stages cap: with a short side of 200 the cap is
    // 140, so a box 100 wide gets a scale of at most 1.4.
    double w = std::min(getNewSize(200), 0.7 * shortSide);
    double k = w / tf->boxWidth();
    tf->setScale(k);
    return tf;
}

void LoadingScreen::build() {
    auto* st = stage();
    double W = st->stageWidth(), H = st->stageHeight();
    double shortSide = std::min(W, H);
    _backdrop = add<rt::Quad>(W, H, 0x222222);
    _backdrop->setAlpha(0.1);
    _group = add<rt::Sprite>();
    _white = makeCopy(0xFFFFFF, shortSide);
    _coloured = makeCopy(0xAEBF80, shortSide);
    _group->addChild(_white);
    _group->addChild(_coloured);
    _mask = std::make_shared<rt::Quad>(1, 1, 0xFFFFFF);
    _coloured->setMask(_mask);
    _tips = std::make_shared<MotivationTips>(W - 2 * _gap, 0.3 * shortSide);
    addChild(_tips);
    // Applies the stored percentage now that the mask exists; before this, setPercent returns
    // early.
    setPercent(_percent);
    _resizeSource = st;
    std::weak_ptr<bool> alive = _alive;
    _resize = st->addEventListener(
        "resize",
        [this, alive](rt::Event&) {
            if (alive.lock() && *alive.lock()) layout();
        },
        1 << 30, _alive);
    layout();
}

void LoadingScreen::layout() {
    auto* st = stage();
    if (!st || !_backdrop) return;
    double W = st->stageWidth(), H = st->stageHeight();
    _backdrop->setWidth(W);
    _backdrop->setHeight(H);
    _group->setPosition((W - _white->width()) / 2, (H - _white->height()) / 2);
    // The tips keep the width they were made with; only their place follows the stage.
    _tips->setPosition((W - _tips->field()->boxWidth()) / 2, 0.22 * H);
}

void LoadingScreen::setPercent(double p) {
    _percent = std::clamp(p, 0.0, 1.0);
    if (!_mask) return;
    // The mask is in the coloured copy's own (unscaled) space.
    _mask->setWidth(std::max(0.0, _coloured->boxWidth() * _percent));
    // The extra height is divided by the scale so that it comes to 10 after scaling: at a scale of
    // 2 it adds 5 here.
    _mask->setHeight(_coloured->boxHeight() + 10 / _coloured->scaleY());
}

bool LoadingScreen::getNumberProperty(const std::string& name, double& out) const {
    if (name == "percent") {
        out = _percent;
        return true;
    }
    return rt::Sprite::getNumberProperty(name, out);
}

bool LoadingScreen::setNumberProperty(const std::string& name, double value) {
    if (name == "percent") {
        setPercent(value);
        return true;
    }
    return rt::Sprite::setNumberProperty(name, value);
}

void LoadingScreen::startLoading() {
    rt::TweenOptions opt;
    opt.ease = rt::ease::linear;
    // Only the first half of the bar is filled here, and the time is converted to seconds: 5000 ms
    // becomes a 5 s tween.
    _tween = rt::Tweener::main().to(sharedFromThis(), _firstPhaseMs / 1000, {{"percent", 0.5}}, opt);
    if (_tips) _tips->startShowing();
}

// May be called again while it runs: the old tween is stopped so that two do not write the
// percentage, and the new one goes on from the current value with its own full duration.
void LoadingScreen::finishLoading(double finishDur) {
    if (_tween) _tween->stop();
    rt::TweenOptions opt;
    opt.ease = rt::ease::linear;
    std::weak_ptr<bool> alive = _alive;
    opt.onComplete = [this, alive] {
        if (auto a = alive.lock(); a && *a) dispatchEvent(COMPLETE_LOADING);
    };
    _tween = rt::Tweener::main().to(sharedFromThis(), finishDur, {{"percent", 1}}, opt);
}

void LoadingScreen::destroy() {
    if (_resizeSource) _resizeSource->removeEventListener(_resize);
    _resizeSource = nullptr;
    if (_tips) _tips->dispose();
    removeFromParent();
}
