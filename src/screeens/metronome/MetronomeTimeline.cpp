/*
 * Moves two equal thumbs together over a half-transparent bar; the later one covers the first.
 */
#include "screeens/metronome/MetronomeTimeline.hpp"

MetronomeTimeline::MetronomeTimeline() {
    _bg = add<rt::Quad>(10, 10, 0x706F71);
    _bg->setAlpha(0.4);
    _thumb = add<rt::Quad>(10, 10, BG_BLUE);
    _thumb2 = add<rt::Quad>(10, 10, BG_RED);
    setTouchable(false);
}

void MetronomeTimeline::resize(double w, double h) {
    _bg->setSize(w, h);
    _thumb->setSize(h, h);
    _thumb2->setSize(h, h);
}

void MetronomeTimeline::update(double pos) {
    // Both halves meet at 0.5: a position of 0.25 gives 0.125 and 0.75 gives 0.875.
    double q = pos < 0.5 ? 2 * pos * pos : 1 - 2 * (1 - pos) * (1 - pos);
    double x = (_bg->quadWidth() - _thumb->quadWidth()) * q;
    _thumb->setX(x);
    _thumb2->setX(x);
}
