// Ad services for tests whose answers the test sets: a mediator that records its calls,
// can report an interstitial as shown (and then send or withhold its close), and an
// app-open controller whose activity the test sets.
#pragma once

#include <string>
#include <vector>

#include "core/mvc/ObjectNativeEvent.hpp"
#include "google/GADSenseEvents.hpp"
#include "google/GadsenseMessages.hpp"
#include "google/IAppOpenController.hpp"
#include "google/IGADSense.hpp"

// A test sets the public fields to choose the answers and reads calls and requests afterwards.
// Only some methods log their name: hideInt, showBanner, hideBanner, destroy and resetIntOpenTime
// do nothing, so count() gives 0 for them.
class ScriptedAds : public IGADSense {
public:
    bool isInitialized = true;
    bool loaded = false;
    bool loading = false;
    // showInt() answers this (and clears `loaded` when true).
    bool showResult = false;
    bool acceptRequests = true;
    // getBannerSize() hands out this same object, so whoever kept the pointer sees later changes
    // too.
    std::shared_ptr<MyAdSize> size = std::make_shared<MyAdSize>();
    std::vector<int> requests;  // the unit index of each accepted cacheInterstitial
    std::vector<std::string> calls;
    // Empty until init() stores the callback. init() does not run it; the test calls it when the
    // platform should become ready.
    std::function<void()> platformReady;

    bool showInt() override {
        calls.push_back("showInt");
        return showResult;
    }
    // Sends the close event whether or not anything was shown, and changes no field.
    void closeInterstitial() {
        ObjectNativeEvent e(GADSenseEvents::INT_CLOSED);
        dispatchEvent(e);
    }
    // The size is updated before the event goes out, so a listener that calls getBannerSize()
    // reads the new values.
    void setBanner(double height, bool bottom = true) {
        size->height = height;
        size->isBottom = bottom;
        ObjectNativeEvent e(GADSenseEvents::BANNER_SIZE_CHANGED, size);
        dispatchEvent(e);
    }
    bool intOpened() const override { return false; }
    bool intIsLoaded() const override { return loaded; }
    bool intFailed() const override { return false; }
    bool intIsLoading() const override { return loading; }
    bool intShowing() const override { return false; }
    void resetIntOpenTime() override {}
    void hideInt() override {}
    void loadBaner() override { calls.push_back("loadBaner"); }
    void hideBanner() override {}
    void showBanner() override {}
    void pause() override { calls.push_back("pause"); }
    void resume() override { calls.push_back("resume"); }
    void destroy() override {}
    void init(std::function<void()> ready) override {
        calls.push_back("init");
        platformReady = std::move(ready);
    }
    bool cacheInterstitial(int indx) override {
        calls.push_back("cacheInterstitial");
        // A refused request is still in calls but not in requests: after one refusal
        // count("cacheInterstitial") is 1 and requests is empty.
        if (!acceptRequests) return false;
        requests.push_back(indx);
        return true;
    }
    bool initialized() const override { return isInitialized; }
    std::shared_ptr<MyAdSize> getBannerSize() override { return size; }
    // Matches the logged text exactly, so the name must be spelled as the method is, "loadBaner"
    // for instance.
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
};

// Counts load() calls only; startLoading() leaves no trace, and isLoaded() stays false however
// often load() is called.
class ScriptedAppOpen : public IAppOpenController {
public:
    bool active = true;
    int loads = 0;
    void initialize() override {}
    void startLoading() override {}
    void load() override { ++loads; }
    void show() override {}
    void listenActivation(bool) override {}
    void destroy() override {}
    bool isLoaded() const override { return false; }
    void setHandleActivation(bool) override {}
    bool isActive() const override { return active; }
};
