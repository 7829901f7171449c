// The booted app on a scripted ad mediator and app-open controller, as on a phone whose
// ad answers the test decides.
#pragma once

#include <memory>

#include "main/FacadeInit.hpp"
#include "support/AppHarness.hpp"
#include "support/ScriptedAds.hpp"

struct ScriptedApp {
    std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
    std::shared_ptr<ScriptedAppOpen> appOpen = std::make_shared<ScriptedAppOpen>();
    std::unique_ptr<AppHarness> h;
    explicit ScriptedApp(AppHarness::Options o = {}) {
        o.beforeStart = [this] {
            FacadeInit::overrideForTests = [this](ServiceSet& s) {
                s.ads = ads;
                s.appOpen = appOpen;
            };
        };
        h = std::make_unique<AppHarness>(o);
    }
    ~ScriptedApp() {
        h.reset();
        FacadeInit::overrideForTests = nullptr;
    }
};
