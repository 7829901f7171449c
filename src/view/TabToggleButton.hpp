// The tab toggle: teal label and icon while pressed, hovered or selected (but not while
// selected and pressed), white otherwise. It decides its label's format alone, so fonts
// given to it from outside never reach the label.
#pragma once

#include <memory>

#include "runtime/controls/Buttons.hpp"
#include "runtime/display/Filters.hpp"

class TabToggleButton : public rt::ToggleButton {
public:
    explicit TabToggleButton(std::string label = "");

    static constexpr std::uint32_t HIGHLIGHT = 0x0AABC4;
    static bool isHighlighted(rt::ButtonState s);

protected:
    const rt::TextFormat* labelFormatFor(rt::ButtonState s) const override;
    void styleIcon(rt::DisplayObject& icon, rt::ButtonState s) override;
    void draw() override;
    void layoutContent() override;

private:
    double fontSize() const;
    std::shared_ptr<rt::ColorMatrixFilter> teal_, white_;
    mutable rt::TextFormat format_;
};
