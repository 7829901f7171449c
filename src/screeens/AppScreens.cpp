// The one place where screens plug into the app. Each entry names its id, how it is made
// and, if it needs one, what happens when the user leaves it. A screen not yet in the
// app is an EmptyScreen: its id opens, shows nothing, and the back key leads home.
//
// To plug a screen in: include its header in its own slot below and replace the
// EmptyScreen of its entry (each slot stands apart so that separate changes merge).
#include "screeens/AppScreens.hpp"

#include "screeens/EmptyScreen.hpp"
#include "screeens/IconsScreen.hpp"
#include "screeens/SettingsScreen.hpp"

// -- tuner screen header --
#include "core/MainFacade.hpp"
#include "google/IAppOpenController.hpp"
#include "google/IGADSense.hpp"
#include "google/MyAdSize.hpp"
#include "controllers/RateButController.hpp"
#include "main/ActivityController.hpp"
#include "screeens/tunerScreen/TunerServices.hpp"
#include "screeens/tunerScreen/TunnerScreen.hpp"

namespace {

// What the tuner asks of the services: the app-open ad's arming, keep-awake, the
// banner's height and the rating popup.
std::shared_ptr<TunnerScreen> makeTuner() {
    auto& s = TunerServices::get();
    s.setAppOpenHandleActivation = [](bool on) {
        if (auto& a = MainFacade::instance().appOpen()) a->setHandleActivation(on);
    };
    s.appOpenListenActivation = [](bool on) {
        if (auto& a = MainFacade::instance().appOpen()) a->listenActivation(on);
    };
    s.keepAwake = [] { ActivityController::inst().activate(); };
    s.startRatePopup = [](rt::DisplayObjectContainer& parent, const std::shared_ptr<rt::AnimBundle>& bundle,
                          rt::DisplayObjectContainer& screen) { RateButController::inst().init(parent, bundle, screen); };
    s.bannerHeight = [] {
        auto& ads = MainFacade::instance().gAdsense();
        auto size = ads ? ads->getBannerSize() : nullptr;
        return size ? size->height : 0.0;
    };
    return std::make_shared<TunnerScreen>();
}

}  // namespace

// -- chord library screen header --
#include "screeens/ChordsScreen.hpp"

// -- metronome screen header --
#include "screeens/metronome/MetronomeScreen.hpp"

std::vector<AppScreen> appScreens() {
    std::vector<AppScreen> table;

    table.push_back({"IconsScreen", "Main", "", "screeens::IconsScreen", false,
                     [] { return std::make_shared<IconsScreen>(); }, nullptr});

    // -- tuner --
    table.push_back({"Tuner", "Tuner", "TunerIcon", "screeens.tunerScreen::TunnerScreen", false,
                     [] { return makeTuner(); }, nullptr});

    // -- chord library --
    table.push_back({"Chords", "Chords", "chordsicon", "screeens::ChordsScreen", false,
                     [] { return std::make_shared<ChordsScreen>(); }, nullptr});

    // -- metronome (onLeft releases it: disposeScr) --
    table.push_back({"Metronome", "Metronome", "metronomeIcon", "screeens.metronome::MetronomeScreen", false,
                     [] { return std::make_shared<MetronomeScreen>(); },
                     [](rt::DisplayObject& s) { static_cast<MetronomeScreen&>(s).disposeScr(); }});

    // -- settings --
    table.push_back({"Settings", "Settings", "seittingsIcon", "screeens::SettingsScreen", true,
                     [] { return std::make_shared<SettingsScreen>(); }, nullptr});

    return table;
}
