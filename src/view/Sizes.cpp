/*
 * Computes layout units from the stage's shorter side. Without a stage both lengths are 0, and so
 * are the units.
 */
#include "view/Sizes.hpp"

#include <algorithm>

#include "runtime/display/Stage.hpp"
#include "view/getNewSize.hpp"

Sizes::Sizes(std::shared_ptr<rt::Stage> stage) : stage_(std::move(stage)) {
    tabWidth = minLength() / 5;
    // At density scale 1 the cap is 90: a shorter side of 400 gives 80, one of 600 gives 90.
    tabWidth = std::min(2 * getNewSize(45), tabWidth);
    tabGap = 0.65 * tabWidth;
    iconWidth = tabGap;
    bannerBorder = 0.15 * tabWidth;
}

double Sizes::width() const { return stage_ ? stage_->stageWidth() : 0; }
double Sizes::height() const { return stage_ ? stage_->stageHeight() : 0; }
double Sizes::comboH() const { return std::min(tabWidth / 2, 46.0); }
double Sizes::minLength() const { return std::min(width(), height()); }
double Sizes::maxLength() const { return std::max(width(), height()); }
// The width test prevents a division by zero.
bool Sizes::isPortraitOnly() const { return width() > 0 && height() / width() >= 2; }
