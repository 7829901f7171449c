/*
 * Chooses and hands out the phone's concrete services behind their interfaces. The mediators and
 * the consent window come from their classes' own accessors, while the app-open and share
 * controllers are built anew at each call, so a caller has to keep the one it gets.
 */
#include "google/PhoneServiceSet.hpp"

#include "controllers/RateButController.hpp"
#include "core/MainFacade.hpp"
#include "google/AppOpenController.hpp"
#include "google/ConsentWindow.hpp"
#include "google/FirebaseCore.hpp"
#include "google/GADSenseAdMob.hpp"
#include "google/GADSenseIronSource.hpp"
#include "google/share/ShareController.hpp"
#include "model/SettingsVO.hpp"
#include "model/adConfig/AdConfigIronSource.hpp"
#include "runtime/services/HealthyNetwork.hpp"

std::shared_ptr<IGADSense> PhoneServiceSet::adMediator() {
    auto& settings = MainFacade::instance().settings;
    // The type of the configuration object decides. A missing configuration makes the cast give
    // null, so the first network is also the answer before settings exist.
    if (settings && dynamic_cast<const AdConfigIronSource*>(settings->adConfig.get()))
        return GADSenseIronSource::getInstance();
    return GADSenseAdMob::getInstance();
}

std::shared_ptr<IAppOpenController> PhoneServiceSet::appOpen() { return std::make_shared<AppOpenController>(); }
std::shared_ptr<IConsentWindow> PhoneServiceSet::consent() { return ConsentWindow::inst(); }
std::shared_ptr<IShareContrl> PhoneServiceSet::share() { return std::make_shared<ShareController>(); }

void PhoneServiceSet::reportScreenView(const std::string& qualifiedName) {
    FirebaseCore::inst().setCurrentScreen(qualifiedName);
}

void PhoneServiceSet::useStandIns(std::weak_ptr<rt::DisplayObjectContainer> overlay, double dpi) {
    rt::services::useHealthyNetwork(std::move(overlay), dpi);
}

void PhoneServiceSet::resetForRestart() {
    GADSenseAdMob::resetForTests();
    GADSenseIronSource::resetForTests();
    ConsentWindow::resetForTests();
    FirebaseCore::resetForTests();
    RateButController::resetForTests();
    rt::services::resetStandIns();
}
