/*
 * Shows an accent level as three bars and blinks a layer behind them. Taps and setBeatCount change
 * the level and end in redraw, while trigger only animates bg2 and leaves the level alone.
 */
#include "screeens/metronome/BeatView.hpp"

#include <algorithm>

#include "runtime/display/TouchEvent.hpp"
#include "runtime/tween/Tween.hpp"
#include "view/getDPIScale.hpp"

BeatView::BeatView() {
    GAP = 1 * getDPIScale();
    bg = add<rt::Quad>(10, 10, 0xFFFFFF);
    bg->setAlpha(0);
    bg2 = add<rt::Quad>(10, 10, BG_RED);
    bg2->setAlpha(0);
    bg2->setTouchable(false);
    for (auto& b : _bars) {
        b = add<rt::Quad>(10, 10, BEAT_COLOR);
        b->setTouchable(false);
    }
    redraw();
    addEventListener(rt::TouchEvent::TOUCH, [this](rt::Event& e) {
        if (static_cast<rt::TouchEvent&>(e).getTouch(*this, rt::TouchPhase::Ended)) setBeatCount((_beatCount + 1) % 4);
    });
}

void BeatView::setBeatCount(int level) {
    _beatCount = std::clamp(level, 0, 3);
    redraw();
}

void BeatView::redraw() {
    for (int i = 0; i < 3; ++i) {
        // Lit from the bottom bar upwards.
        bool lit = 2 - i < _beatCount;
        // Bar 0 is the top one: level 1 lights bar 2, level 2 adds bar 1, and level 0 lights none.
        _bars[i]->setColor(lit ? BG_BLUE : BEAT_COLOR);
        _bars[i]->setAlpha(lit ? 0.6 : 0.4);
    }
}

void BeatView::resize(double width, double height) {
    bg->setSize(width, height);
    bg2->setSize(width, height);
    // Three bars need four gaps: height 100 with GAP 2 leaves 92, about 30.7 for each bar.
    double barH = (height - 4 * GAP) / 3;
    for (int i = 0; i < 3; ++i) {
        _bars[i]->setSize(width - 2 * GAP, barH);
        _bars[i]->setPosition(GAP, i * barH + (i + 1) * GAP);
    }
}

void BeatView::trigger() {
    auto& tw = rt::Tweener::main();
    auto layer = std::static_pointer_cast<rt::PropertyTarget>(bg2);
    rt::TweenOptions up;
    up.ease = rt::ease::linear;
    // Both tweens drive the same alpha, so the delayed fade-out must not cancel the fade-in.
    up.overwrite = false;
    tw.to(layer, 0.05, {{"alpha", 1.0}}, up);
    rt::TweenOptions down = up;
    down.delay = 0.1;
    tw.to(layer, 0.1, {{"alpha", 0.0}}, down);
}
