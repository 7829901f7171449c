/*
 * Styles and lays out a toggle with its icon above its label. The button state picks the tint of
 * both through isHighlighted. Each draw first frees the label's width for measuring, and
 * layoutContent stretches it again.
 */
#include "view/TabToggleButton.hpp"

#include <cmath>

#include "main/getFacade.hpp"
#include "view/Sizes.hpp"
#include "view/ViewUtils.hpp"

TabToggleButton::TabToggleButton(std::string label) : rt::ToggleButton(std::move(label)) {
    // The same colour as HIGHLIGHT (0x0A, 0xAB, 0xC4); change both together or icon and label
    // differ.
    teal_ = ViewUtils::getColorfilter(10, 171, 196);
    white_ = ViewUtils::getColorfilter(255, 255, 255);
    iconPosition = IconPosition::Top;
}

bool TabToggleButton::isHighlighted(rt::ButtonState s) {
    using S = rt::ButtonState;
    return s == S::Down || s == S::SelectedUp || s == S::Hover || s == S::SelectedHover;
}

// A sixth of the tab width; without sizes, 60 / 6 = 10.
double TabToggleButton::fontSize() const {
    auto& sizes = getFacade().sizes;
    return (sizes ? sizes->tabWidth : 60.0) / 6;
}

const rt::TextFormat* TabToggleButton::labelFormatFor(rt::ButtonState s) const {
    format_ = rt::TextFormat{};
    format_.font = "Helvetica";
    format_.size = fontSize();
    format_.color = isHighlighted(s) ? HIGHLIGHT : 0xFFFFFF;
    format_.align = "center";
    // Points at a member that the next call overwrites, so the result holds for one state only.
    return &format_;
}

void TabToggleButton::styleIcon(rt::DisplayObject& icon, rt::ButtonState s) {
    icon.setFilter(isHighlighted(s) ? teal_ : white_);
}

void TabToggleButton::draw() {
    // The toggle is measured on its label's own width: the label left stretched across the
    // last layout would make the toggle grow by its insets at every change of state.
    if (auto& label = labelRenderer(); label && !std::isnan(label->explicitWidth())) label->setWidth(rt::Control::NaN);
    rt::ToggleButton::draw();
}

void TabToggleButton::layoutContent() {
    auto& label = *labelRenderer();
    double top = 2, labelTop = top;
    if (auto& icon = currentIcon()) {
        double iw = icon->width();
        // Centres between the paddings on a whole pixel: width 90, paddings 5 and icon 31 give
        // 29.5, rounded to 30.
        icon->setPosition(std::round(paddingLeft + (actualWidth() - paddingLeft - paddingRight - iw) / 2), top);
        labelTop = top + icon->height() + 1;
    }
    // Full width lets the centred format place the text in the middle of the toggle.
    label.setWidth(actualWidth());
    label.validate();
    label.setPosition(0, labelTop);
}
