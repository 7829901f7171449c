// The rating popup: five stars over the app, offered once per run 150 s after the tuner
// screen was first opened, unless the user rated already (4 or 5 stars for good, 3 or fewer
// for 21 days). Stars 4 and 5 open the store page; any star records the rating in the
// local object "RateButController", which is opened on first use, so after the storage
// folder of the command line is in place.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventDispatcher.hpp"
#include "runtime/core/Loop.hpp"

namespace rt {
class AnimBundle;
class DisplayObject;
class DisplayObjectContainer;
class LocalObject;
class MovieClip;
}  // namespace rt

class RateButController {
public:
    static constexpr double FIRST_SHOW_MS = 150000;
    static constexpr double HIDE_MS = 40000;
    static constexpr double LOW_RATING_LASTS_MS = 1814400000;  // 21 days
    inline static const std::string SO_NAME = "RateButController";

    static RateButController& inst();
    static void resetForTests();

    // parent: the container whose touches hide the popup (the tuner screen); guitScreen:
    // the screen whose bottom edge places it (the tuner screen too).
    void init(rt::DisplayObjectContainer& parent, const std::shared_ptr<rt::AnimBundle>& animBundle,
              const rt::DisplayObject& guitScreen);
    void rated(int stars, double time);
    bool isRated();

    const std::shared_ptr<rt::MovieClip>& view() const { return _rateView; }
    bool isShowing() const;

    ~RateButController();

private:
    std::shared_ptr<rt::LocalObject> store();
    void show();
    void hide();
    void onStar(int stars);

    std::shared_ptr<rt::MovieClip> _rateView;
    bool _showed = false;
    bool _initialised = false;
    rt::TimerId tmrhide = 0;
    std::shared_ptr<rt::LocalObject> my_so;
    std::vector<rt::ScopedListener> _touches;
};
