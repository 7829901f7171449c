// The pictures the stand-ins draw where the real services show theirs: plainly labelled
// test panels, so nobody mistakes them for a real ad or a real consent form.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/display/DisplayObjectContainer.hpp"

namespace rt::services {

struct PictureButton {
    std::string name;   // the display name, so tests and scripted taps can find it
    std::string label;  // what it says
    std::function<void()> onTap;
};

// Names of the pictures on the overlay: "testAd.banner", "testAd.interstitial",
// "testAd.appOpen", "testConsentForm", "testShareSheet"; their buttons are named too.
//
// A panel of w x h pixels in `color`, with a bold title, a line of text under it and a row
// of buttons along the bottom. A tap (a touch that ends on a button) calls its onTap.
std::shared_ptr<Sprite> makeTestPicture(double w, double h, std::uint32_t color, const std::string& title,
                                        const std::string& text, std::vector<PictureButton> buttons = {});

// The size of the overlay the pictures cover: the stage's when it is one.
std::pair<double, double> overlaySize(const DisplayObjectContainer& overlay);

// Removes a picture from wherever it is shown.
void removePicture(const std::shared_ptr<Sprite>& picture);

}  // namespace rt::services
