// The one facade: shared state and services of the app, and its notification bus.
// Slots whose types belong to the view, the ads and the platform layers are held
// through shared pointers to types declared elsewhere.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/mvc/BaseFacade.hpp"

class SettingsVO;
class Sizes;
class MainScreen;
class IGADSense;
class IAppOpenController;
class IConsentWindow;
class IShareContrl;
class IntController;
namespace rt {
class ScreenNavigator;
class AnimBundle;
class Stage;
}  // namespace rt

class MainFacade : public BaseFacade {
public:
    // Created on first use; lives for the whole run.
    static MainFacade& instance();
    // Drops the facade so the next instance() makes a new one, as a restart would (tests).
    static void resetForTests();

    std::shared_ptr<SettingsVO> settings;
    const std::shared_ptr<rt::ScreenNavigator>& navigator() const { return _navigator; }
    void setNavigator(std::shared_ptr<rt::ScreenNavigator> n) { _navigator = std::move(n); }
    const std::shared_ptr<IGADSense>& gAdsense() const { return _gAdsense; }
    const std::shared_ptr<IAppOpenController>& appOpen() const { return _appOpen; }
    const std::shared_ptr<IShareContrl>& shareCntrl() const { return _shareCntrl; }
    std::shared_ptr<rt::AnimBundle> animBundle;
    std::shared_ptr<Sizes> sizes;
    std::shared_ptr<MainScreen> mainScreen;
    std::shared_ptr<IConsentWindow> consentWindow;
    std::string currScreen;
    const std::shared_ptr<IntController>& intController() const { return _intController; }
    bool isAppActivated = true;
    std::shared_ptr<rt::Stage> sStage;

    // Filled by the start-up code that owns the native stage: its current width and
    // height, and the density scale. Until then the stage reads as 0 x 0 and the
    // density as 1.
    std::function<std::pair<double, double>()> nativeStageSize;
    std::function<double()> dpiScaleSource;

    // Stores the native stage and the services chosen at start-up. The services are set
    // once and never replaced.
    void init(std::shared_ptr<rt::NativeStage> nativeStage) { BaseFacade::init(std::move(nativeStage)); }
    void setServices(std::shared_ptr<IGADSense> ads, std::shared_ptr<IAppOpenController> appOpen,
                     std::shared_ptr<IShareContrl> share, std::shared_ptr<IntController> intController);

    // The scale (1, 0.75 or 0.5) at which the animation bundle is converted.
    double getTunerScale() const;
    // Height greater than width; a square stage is landscape.
    bool isPortrait() const;
    double dpiScale() const override { return dpiScaleSource ? dpiScaleSource() : 1; }

    // The member of `scales` closest to targetSize / assetSize; ties go to the earlier one.
    static double getBetterScaleW(double assetSize, double targetSize, const std::vector<double>& scales);

    ~MainFacade() override;

private:
    MainFacade() = default;
    std::shared_ptr<rt::ScreenNavigator> _navigator;
    std::shared_ptr<IGADSense> _gAdsense;
    std::shared_ptr<IAppOpenController> _appOpen;
    std::shared_ptr<IShareContrl> _shareCntrl;
    std::shared_ptr<IntController> _intController;
};
