// The screen navigator of the root view: a tab navigator whose tab bar is never shown. It
// lays the active screen out in the part of the stage that the banner leaves free.
#pragma once

#include <memory>

#include "runtime/controls/Navigator.hpp"

class MyAdSize;

class MyTabNavigator : public rt::TabNavigator {
public:
    MyTabNavigator();

    std::shared_ptr<MyAdSize> banSize;
    double banerBorder = 0;
    bool hide = true;

    // Where the active screen goes, for a navigator of size W x H.
    rt::Rectangle screenArea(double W, double H) const;

protected:
    void layoutChildren() override;

private:
    void takeBannerSize(std::shared_ptr<MyAdSize> size);
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};
