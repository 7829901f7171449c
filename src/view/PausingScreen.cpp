/*
 * Turns the native stage's activate and deactivate events into changes of the facade's state.
 * Handlers are registered the first time this object is added while the facade has a native stage.
 * Deactivating records whether ads were paused, and activating uses that record up.
 */
#include "view/PausingScreen.hpp"

#include "core/MainFacade.hpp"
#include "google/IGADSense.hpp"
#include "runtime/display/Stage.hpp"

PausingScreen::PausingScreen() {
    addEventListener(ADDED_TO_STAGE, [this](rt::Event& e) {
        if (e.target() != this) return;
        setVisible(false);
        // Being added again must not register the handlers twice; without a stage the flag stays
        // false, so a later add retries.
        if (_listening) return;
        auto stage = MainFacade::instance().nativeStage();
        if (!stage) return;
        _listening = true;
        stage->addEventListener(
            rt::NativeStage::DEACTIVATE, [this](rt::Event&) { onDeactivate(); }, PRIORITY, _life);
        stage->addEventListener(
            rt::NativeStage::ACTIVATE, [this](rt::Event&) { onActivate(); }, PRIORITY, _life);
    });
}

void PausingScreen::onDeactivate() {
    auto& facade = MainFacade::instance();
    facade.isAppActivated = false;
    if (facade.sStage) facade.sStage->stop();
    if (auto ads = facade.gAdsense()) {
        ads->pause();
        _adsPaused = true;
    }
}

void PausingScreen::onActivate() {
    auto& facade = MainFacade::instance();
    facade.isAppActivated = true;
    if (facade.sStage) facade.sStage->start();
    if (auto ads = facade.gAdsense(); ads && _adsPaused) {
        _adsPaused = false;
        ads->resume();
    }
}
