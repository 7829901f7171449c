// The root of the GPU display list: the screen navigator with the shell around it (the
// background picture, the strip behind the banner, the registration of the screens, the
// transition hook that every change of screen passes through) and the start of the user
// interface when start-up posts "LOADING_COMPLETE".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/controls/Navigator.hpp"
#include "screeens/AppScreens.hpp"

namespace rt {
class Quad;
class Image;
}  // namespace rt
class MyTabNavigator;
class MyImageLoader;
class MyTheme;
class PausingScreen;

class MainScreen : public rt::Drawers {
public:
    // A change of screen waiting for an interstitial's close completes anyway after this
    // long, or on the app's next activation, so a lost close event cannot freeze
    // navigation.
    static constexpr double INT_CLOSE_FAILSAFE_MS = 60000;

    inline static bool mainShowed = false;

    MainScreen();
    ~MainScreen() override;

    // Registers the screens; later calls do nothing.
    void initMainScreen();
    bool initialized = false;

    const std::shared_ptr<MyTabNavigator>& navigator() const { return _navigator; }
    const std::shared_ptr<rt::Quad>& bannerStrip() const { return _strip; }
    const std::shared_ptr<rt::Sprite>& background() const { return _bgContainer; }
    const std::shared_ptr<PausingScreen>& pauseOverlay() const { return _pause; }
    // The screen made for an id at registration (null for one made at each showing).
    std::shared_ptr<rt::DisplayObject> screenFor(const std::string& id) const;
    // Whether a change of screen waits for an interstitial's close.
    bool waitingForInterstitial() const { return _waiting != nullptr; }

    // Reports a screen view to analytics with the screen's qualified name; filled by the
    // analytics service when it is set up (nothing is reported while it is empty).
    inline static std::function<void(const std::string& name)> reportScreenView;

    // Forgets the once-per-run flags (tests that boot the app again).
    static void resetForTests() {
        mainShowed = false;
        reportScreenView = nullptr;
    }

protected:
    void initialize() override;
    void draw() override;

private:
    void startInterface();
    void layoutBackground();
    void layoutStrip();
    void transition(std::shared_ptr<rt::DisplayObject> previous, std::shared_ptr<rt::DisplayObject> next,
                    std::function<void(bool)> done);
    void loadBackground();

    std::unique_ptr<MyTheme> _theme;
    std::shared_ptr<MyTabNavigator> _navigator;
    std::shared_ptr<MyImageLoader> _bgLoader;
    std::shared_ptr<rt::Sprite> _bgContainer;
    std::shared_ptr<rt::Image> _bgPicture;
    std::shared_ptr<rt::Quad> _strip;
    std::shared_ptr<PausingScreen> _pause;
    std::vector<AppScreen> _screens;
    std::vector<std::pair<std::string, std::shared_ptr<rt::DisplayObject>>> _built;
    // The change of screen waiting for an interstitial's close: completes once.
    struct Wait;
    std::shared_ptr<Wait> _waiting;
    bool _started = false;
    rt::ListenerId _startListeners[2] = {0, 0};
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};
