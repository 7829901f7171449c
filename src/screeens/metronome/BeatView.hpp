// One beat cell of the metronome's bar: its accent level as a stack of three bars, raised
// by a tap (1, 2, 3, 0, 1, ...), and a short amber blink when its beat sounds.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/display/DisplayObjectContainer.hpp"
#include "runtime/display/Quad.hpp"

class BeatView : public rt::Sprite {
public:
    static constexpr std::uint32_t BG_RED = 0xE6B800;
    static constexpr std::uint32_t BG_BLUE = 0xFFFFFF;
    static constexpr std::uint32_t BEAT_COLOR = 0x706F71;
    // Margin around and between the bars; every new cell sets it from the density.
    inline static double GAP = 1;

    BeatView();

    int beatCount() const { return _beatCount; }
    // Kept within 0..3; redraws the bars.
    void setBeatCount(int level);
    void redraw();
    void resize(double width, double height);
    // Lights the cell up once: up in 50 ms, lit until 100 ms, out by 200 ms.
    void trigger();

    const std::shared_ptr<rt::Quad>& blinkLayer() const { return bg2; }
    const std::shared_ptr<rt::Quad>& bar(int i) const { return _bars[i]; }

private:
    int _beatCount = 1;
    std::shared_ptr<rt::Quad> bg, bg2;
    std::shared_ptr<rt::Quad> _bars[3];
};
