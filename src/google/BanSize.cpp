/*
 * Fixes the pixel size when a dp value is set: at 240 dpi, 50 dp gives 75.
 */
#include "google/BanSize.hpp"

#include <cmath>

#include "runtime/display/Screen.hpp"

int BanSize::toPixels(int dp) {
    return int(std::trunc(dp / 160.0 * rt::Screen::dpi()));
}

void BanSize::setDpW(int dp) {
    _dpW = dp;
    pxW = toPixels(dp);
}

void BanSize::setDpH(int dp) {
    _dpH = dp;
    pxH = toPixels(dp);
}
