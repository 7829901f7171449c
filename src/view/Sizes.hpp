// The layout units of every screen, derived from the native stage. tabWidth and the
// sizes made from it are fixed at construction; the min/max lengths follow the stage.
#pragma once

#include <memory>

namespace rt {
class Stage;
}

class Sizes {
public:
    explicit Sizes(std::shared_ptr<rt::Stage> stage);

    double tabWidth = 60;
    double tabGap = 0;
    double iconWidth = 0;
    double bannerBorder = 0;  // the ironSource mediator enlarges it

    double radioH() const { return 0.25 * tabWidth; }
    // The 46 is in pixels, not density-scaled.
    double comboH() const;
    double minLength() const;
    double maxLength() const;
    // From the long side, whatever the name says.
    double minLength2() const { return maxLength() / 1.8; }
    double getStageMinPercent(double p) const { return minLength() * p; }
    double getStageMaxPercent(double p) const { return maxLength() * p; }
    bool isPortraitOnly() const;

private:
    double width() const;
    double height() const;
    std::shared_ptr<rt::Stage> stage_;
};
