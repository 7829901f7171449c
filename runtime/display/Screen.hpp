// The device screen as the app sees it. SDL cannot read the DPI headless (nor reliably on
// desktops), so the density is a setting: the desktop app takes it from its command line
// (e.g. 440 to lay the app out as a 440 DPI phone); 160 (density 1) by default.
#pragma once

#include "runtime/display/Geometry.hpp"

namespace rt {

class Screen {
public:
    static double dpi();
    // Values that are not positive and finite are ignored.
    static void setDpi(double dpi);
    // The main screen's bounds in pixels (the stage size of the display, unless set).
    static Rectangle mainScreenBounds();
    static void setMainScreenBounds(const Rectangle& r);
};

}  // namespace rt
