// The banner size record that the layout reads: a height of 0 means no banner.
#pragma once

#include <memory>

#include "google/BanSize.hpp"

class MyAdSize {
public:
    double width = 0;
    double height = 0;
    bool isBottom = false;
    bool requestSmall = false;
    std::shared_ptr<BanSize> banSize;
};
