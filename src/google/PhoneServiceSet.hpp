// The phone's real services, for the facade to take on Android and iOS, and the native
// service stand-ins they run against on this machine.
#pragma once

#include <memory>
#include <string>

namespace rt {
class DisplayObjectContainer;
}
class IGADSense;
class IAppOpenController;
class IConsentWindow;
class IShareContrl;

struct PhoneServiceSet {
    // The second network's mediator when the ad configuration is the second network's,
    // else the first one.
    static std::shared_ptr<IGADSense> adMediator();
    static std::shared_ptr<IAppOpenController> appOpen();
    static std::shared_ptr<IConsentWindow> consent();
    static std::shared_ptr<IShareContrl> share();
    // The root view's screen views, for analytics.
    static void reportScreenView(const std::string& qualifiedName);

    // The stand-ins answer as a healthy network and draw on `overlay` (the native stage).
    static void useStandIns(std::weak_ptr<rt::DisplayObjectContainer> overlay, double dpi);
    // Fresh services and stand-ins, as at the start of a run.
    static void resetForRestart();
};
