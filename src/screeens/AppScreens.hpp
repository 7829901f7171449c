// The app's screens by id, in the order the root view registers them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class DisplayObject;
}

struct AppScreen {
    std::string id;
    // The tab label and icon symbol (the tab bar is never shown; only the ids matter).
    std::string label, icon;
    // The class's qualified name that screen views are reported under.
    std::string analyticsName;
    // Made at each showing and dropped when left, rather than made once for the run.
    bool asType = false;
    std::function<std::shared_ptr<rt::DisplayObject>()> make;
    // Called when a change of screen leaves this screen (before any interstitial).
    std::function<void(rt::DisplayObject&)> onLeft;
};

// The table of screens; see AppScreens.cpp.
std::vector<AppScreen> appScreens();
