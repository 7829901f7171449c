/*
 * Keeps the active screen inside the area that the banner leaves free. The constructor takes the
 * current banner size and then follows later changes; both go through takeBannerSize, and
 * layoutChildren applies the rectangle that screenArea computes from the stored size and border.
 */
#include "screeens/MyTabNavigator.hpp"

#include <algorithm>

#include "core/MainFacade.hpp"
#include "google/GADSenseEvents.hpp"
#include "google/IGADSense.hpp"
#include "view/Sizes.hpp"

MyTabNavigator::MyTabNavigator() {
    tabBarHidden = true;
    tabBarPosition = "bottom";
    auto ads = MainFacade::instance().gAdsense();
    takeBannerSize(ads ? ads->getBannerSize() : nullptr);
    if (ads) {
        ads->addEventListener(
            GADSenseEvents::BANNER_SIZE_CHANGED,
            [this](rt::Event& e) {
                auto size = rt::eventData<std::shared_ptr<MyAdSize>>(e);
                takeBannerSize(size ? *size : nullptr);
                // The new size has to be stored before this layout pass; the active screen is
                // invalidated last, once it has its new area.
                invalidate(rt::Invalidation::LAYOUT);
                validate();
                if (auto c = std::dynamic_pointer_cast<rt::Control>(activeScreen())) c->invalidate();
            },
            0, _life);
    }
}

void MyTabNavigator::takeBannerSize(std::shared_ptr<MyAdSize> size) {
    banSize = std::move(size);
    auto sizes = MainFacade::instance().sizes;
    banerBorder = banSize && banSize->height > 0 && sizes ? sizes->bannerBorder : 0;
}

// With H = 800, a banner 50 high and a border of 2, a top banner gives y = 52 and height 748, a
// bottom one y = 0 and the same height. A banner taller than the stage gives height 0, not a
// negative one.
rt::Rectangle MyTabNavigator::screenArea(double W, double H) const {
    double bh = banSize ? banSize->height : 0;
    bool top = banSize && !banSize->isBottom && bh > 0;
    double y = top ? bh + banerBorder : 0;
    return {0, y, W, std::max(0.0, H - bh - banerBorder)};
}

void MyTabNavigator::layoutChildren() {
    double W = actualWidth(), H = actualHeight();
    double bh = banSize ? banSize->height : 0;
    bool bottom = !banSize || banSize->isBottom;
    tabBar()->setVisible(false);
    tabBar()->setWidth(W);
    tabBar()->setHeight(0);
    tabBar()->setPosition(0, bottom ? H - bh - banerBorder : H);
    auto area = screenArea(W, H);
    if (activeScreen()) sizeScreen(*activeScreen(), area.x, area.y, area.width, area.height);
}
