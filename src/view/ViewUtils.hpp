// The density scale, the tuner's closeness colours and the tint filters, in one object
// made on first use. It reads the facade's native stage when it is made, so the facade
// must hold the stage by then (its init stores the stage before building Sizes).
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/display/Filters.hpp"
#include "runtime/display/Geometry.hpp"

class ViewUtils {
public:
    static ViewUtils& instance();
    // Forgets the object so that the next instance() reads the screen again (tests).
    static void resetForTests();

    // max(1, whole screen DPI / 160), fixed when the object is made.
    double dpiScale = 1;
    double realLevelScale = 0;
    double levelScale = 0;
    double realBackScale = 0;

    double getNewSize(double x) const { return x * dpiScale; }
    // 24-bit RGB from red (t = 0) through yellow (0.5) to green (1).
    static std::uint32_t getColorByPercent(double t);
    // Tints: the source's red passes, green and blue become g and b, alpha gains 1. Art
    // drawn with red 0 takes exactly the colour (r, g, b).
    static std::shared_ptr<rt::ColorMatrixFilter> getColorfilter(double r, double g, double b);
    // The same matrix for vector artwork before it is rasterised.
    static std::shared_ptr<rt::ColorMatrixFilter> getColorfilterF(double r, double g, double b);
    // The rectangle that covers tw x th with content cw x ch, centred.
    static rt::Rectangle getFitBounds(double tw, double th, double cw, double ch);
    double getRelW(double p) const;
    double getRelH(double p) const;

private:
    ViewUtils();
};
