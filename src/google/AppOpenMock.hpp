// The app-open controller where there are no ads: does nothing and is never active, so
// the interstitial pacing never requests.
#pragma once

#include "google/IAppOpenController.hpp"

class AppOpenMock : public IAppOpenController {
public:
    void initialize() override {}
    void startLoading() override {}
    void load() override {}
    void show() override {}
    void listenActivation(bool = true) override {}
    void destroy() override {}
    bool isLoaded() const override { return false; }
    void setHandleActivation(bool) override {}
    bool isActive() const override { return false; }
};
