// The facade's initialisation at start-up: the layout sizes, the settings record, a
// plain navigator until the root view installs its own, and the services. The real ad,
// app-open, consent and share services run only on Android and iOS; every other platform
// keeps the do-nothing ones. Ends by starting the interstitial pacing.
//
// It lives here rather than in MainFacade::init because it builds objects of the view and
// service layers, which the core library does not link; MainFacade::init stays the step
// that stores the native stage.
#pragma once

#include <functional>
#include <memory>

namespace rt {
class NativeStage;
}
class MainFacade;
class IGADSense;
class IAppOpenController;
class IConsentWindow;
class IShareContrl;

struct RealServices {
    // Filled by the services layer; while any is empty its do-nothing service stays.
    std::function<std::shared_ptr<IGADSense>()> ads;
    std::function<std::shared_ptr<IAppOpenController>()> appOpen;
    std::function<std::shared_ptr<IConsentWindow>()> consent;
    std::function<std::shared_ptr<IShareContrl>()> share;
    static RealServices& inst();
};

// The four services the facade is given.
struct ServiceSet {
    std::shared_ptr<IGADSense> ads;
    std::shared_ptr<IAppOpenController> appOpen;
    std::shared_ptr<IConsentWindow> consent;
    std::shared_ptr<IShareContrl> share;
};

class FacadeInit {
public:
    // Tests: changes the chosen services before the facade takes them (a scripted mediator).
    inline static std::function<void(ServiceSet&)> overrideForTests;

    static void init(MainFacade& facade, std::shared_ptr<rt::NativeStage> nativeStage);
    static void initSizes(MainFacade& facade, std::shared_ptr<rt::NativeStage> nativeStage);
    // Whether the platform gets the real services (Android and iOS only).
    static bool usesRealServices();
};
