// The metronome's swing bar: a thumb that the screen moves across the bar once per beat,
// with a quadratic ease in and out.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/display/DisplayObjectContainer.hpp"
#include "runtime/display/Quad.hpp"

class MetronomeTimeline : public rt::Sprite {
public:
    static constexpr std::uint32_t BG_RED = 0xE6B800;
    static constexpr std::uint32_t BG_BLUE = 0x0AACC5;

    MetronomeTimeline();

    // Bar w x h; both thumbs h x h at its top.
    void resize(double w, double h);
    // Places the thumb for the beat fraction `pos` (not limited to 0..1: a little past an
    // end turns the thumb back from it).
    void update(double pos);

    double barWidth() const { return _bg->quadWidth(); }
    double barHeight() const { return _bg->quadHeight(); }
    const std::shared_ptr<rt::Quad>& thumb() const { return _thumb2; }

private:
    std::shared_ptr<rt::Quad> _bg, _thumb, _thumb2;
};
