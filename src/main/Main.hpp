// The entry object: the root of the app on the native display list. It runs the whole
// start-up as a chain of one-shot timers and events: the orientation lock of very tall
// screens, the settings store, the facade and its services, the loading screen, the GPU
// display list with the root view, the animation bundle, the consent step, the ad start
// and, when the loading bar is full, the privacy notice. Accepting the notice posts
// "LOADING_COMPLETE", which hands the app to the root view; the banner is requested one
// second later.
#pragma once

#include <memory>

#include "runtime/display/DisplayObjectContainer.hpp"

namespace rt {
class AnimConverter;
class Display;
}  // namespace rt
class LoadingScreen;
class PrivacyScreen;
class MainScreen;

class Main : public rt::Sprite {
public:
    // The first-phase time of the loading bar.
    static constexpr double LOADING_MS = 5000;

    // Starts the chain on the display's stages; add the object to the native stage.
    static std::shared_ptr<Main> create(rt::Display& display);
    ~Main() override;

    const std::shared_ptr<LoadingScreen>& loadingScreen() const { return _loading; }
    const std::shared_ptr<PrivacyScreen>& privacyScreen() const { return _privacy; }
    const std::shared_ptr<MainScreen>& rootView() const { return _root; }
    bool afterPerm() const { return _afterPerm; }
    bool adShowFinished() const { return _adShowFinished; }
    // Whether the animation bundle converted (false also while it converts).
    bool bundleConverted() const { return _converted; }

    // Replaces the embedded animation bundle for the next run (tests of a bad bundle).
    static void overrideBundleForTests(std::vector<std::uint8_t> bytes, bool use);

private:
    explicit Main(rt::Display& display);
    void start();
    void lockOrientation();
    void setUp();
    void afterInit();
    void afterConverted();
    void onGetConscent();
    void afterGetConsent();
    void afterAdInit();
    void onGetOrFailedAd(bool cached);
    void onReadyForInt();
    void hideLoadingImage();
    void onAgreed();
    void onAdShowFinished();
    void later(double ms, void (Main::*step)());

    rt::Display& _display;
    std::shared_ptr<LoadingScreen> _loading;
    std::shared_ptr<PrivacyScreen> _privacy;
    std::shared_ptr<MainScreen> _root;
    std::shared_ptr<rt::AnimConverter> _converter;
    bool _afterPerm = false;
    bool _onGetConscentInvoked = false;
    bool _adShowFinished = false;
    bool _converted = false;
    bool _convertEnded = false;
    rt::ListenerId _cachedListener = 0, _failedListener = 0, _completeListener = 0, _agreedListener = 0;
};
