// The app's image loader: the platform's loader with getImage.
#pragma once

#include <memory>

#include "runtime/controls/ImageLoader.hpp"

class MyImageLoader : public rt::ImageLoader {
public:
    // The loaded picture, or null before the load completes.
    std::shared_ptr<rt::Image> getImage() const { return isLoaded() ? image() : nullptr; }
};
