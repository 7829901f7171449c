/*
 * Keeps the screen density and bounds as process-wide state behind static accessors.
 */
#include "runtime/display/Screen.hpp"

#include <cmath>

#include "runtime/display/Display.hpp"

namespace rt {

namespace {
double g_dpi = 160;
bool g_boundsSet = false;
Rectangle g_bounds{0, 0, 480, 800};
}  // namespace

double Screen::dpi() { return g_dpi; }

void Screen::setDpi(double dpi) {
    if (dpi > 0 && std::isfinite(dpi)) g_dpi = dpi;
}

Rectangle Screen::mainScreenBounds() {
    // Bounds that were set win over the display's stage size; 480 x 800 serves when there is
    // neither.
    if (!g_boundsSet)
        if (auto* d = Display::current()) return {0, 0, double(d->stageWidth()), double(d->stageHeight())};
    return g_bounds;
}

void Screen::setMainScreenBounds(const Rectangle& r) {
    g_bounds = r;
    g_boundsSet = true;
}

}  // namespace rt
