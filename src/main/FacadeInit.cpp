/*
 * Fills the facade in a fixed order: native stage, size sources, layout sizes, settings,
 * navigator, services. Each service slot starts with a mock, may be swapped for one built by a
 * factory in the shared RealServices registry, and may be changed once more by the test hook
 * before the facade takes the set. The pacing controller comes last, since it is started with the
 * ad service read back from the facade.
 */
#include "main/FacadeInit.hpp"

#include "core/MainFacade.hpp"
#include "core/utils/SAConstants.hpp"
#include "core/utils/Utils.hpp"
#include "google/AppOpenMock.hpp"
#include "google/ConsentWindowMock.hpp"
#include "google/GADSenseMock.hpp"
#include "google/IntController.hpp"
#include "google/share/ShareCntrlMock.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/controls/Navigator.hpp"
#include "runtime/display/Stage.hpp"
#include "view/Sizes.hpp"
#include "view/getDPIScale.hpp"

// Built on first use, so factories can be filled in before init() runs; init() reads them once,
// and one set later has no effect there.
RealServices& RealServices::inst() {
    static RealServices r;
    return r;
}

bool FacadeInit::usesRealServices() {
    return Utils::isAndroidCheck() || Utils::isiOSCheck();
}

void FacadeInit::initSizes(MainFacade& facade, std::shared_ptr<rt::NativeStage> nativeStage) {
    facade.sizes = std::make_shared<Sizes>(std::move(nativeStage));
}

void FacadeInit::init(MainFacade& facade, std::shared_ptr<rt::NativeStage> nativeStage) {
    facade.init(nativeStage);
    std::weak_ptr<rt::NativeStage> weak = nativeStage;
    // The facade keeps this function, so it holds the stage weakly; once the stage is gone the
    // size reads as 0 by 0.
    facade.nativeStageSize = [weak]() -> std::pair<double, double> {
        auto s = weak.lock();
        return s ? std::pair{s->stageWidth(), s->stageHeight()} : std::pair{0.0, 0.0};
    };
    facade.dpiScaleSource = [] { return getDPIScale(); };
    initSizes(facade, nativeStage);
    facade.settings = std::make_shared<SettingsVO>();
    facade.settings->init();
    facade.setNavigator(std::make_shared<rt::TabNavigator>());

    ServiceSet services{std::make_shared<GADSenseMock>(), std::make_shared<AppOpenMock>(),
                        std::make_shared<ConsentWindowMock>(), std::make_shared<ShareCntrlMock>()};
    if (usesRealServices()) {
        auto& real = RealServices::inst();
        if (real.ads) services.ads = real.ads();
        if (real.appOpen) services.appOpen = real.appOpen();
        if (real.consent) {
            services.consent = real.consent();
            try {
                services.consent->init();
            } catch (...) {
                // The flow stays in place; start-up goes on.
            }
        }
        if (real.share) services.share = real.share();
    } else {
        SAConstants::SKIP_WORKER = true;
    }
    if (overrideForTests) overrideForTests(services);
    auto pacing = std::make_shared<IntController>();
    facade.consentWindow = services.consent;
    facade.setServices(services.ads, services.appOpen, services.share, pacing);
    pacing->init(facade.gAdsense());
}
