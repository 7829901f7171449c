/*
 * Works from the screen's transition events: the finished entry asks for the microphone, builds
 * the view the first time and starts the poll; the start of leaving switches capture off, and the
 * finished exit stops a tone and closes the settings. Delayed callbacks hold a weak reference to
 * _alive, so they do nothing once the screen is destroyed. _shown covers the other case, a screen
 * that still exists but has been left when a permission answer or a timer arrives.
 */
#include "screeens/tunerScreen/TunnerScreen.hpp"

#include "core/MainFacade.hpp"
#include "core/model/PeachEvent.hpp"
#include "core/utils/MicController.hpp"
#include "runtime/display/Stage.hpp"
#include "screeens/tunerScreen/PermissionScreen.hpp"
#include "screeens/tunerScreen/TunerServices.hpp"
#include "screeens/tunerScreen/TunnerGuitView.hpp"

namespace {

MicController& mic() {
    return MicController::inst();
}
rt::Loop& loop() {
    return rt::Loop::main();
}

}  // namespace

TunnerScreen::TunnerScreen() {
    initClose();
    _permScrCont = std::make_shared<rt::Sprite>();
    addChild(_permScrCont);
    _permScreen = std::make_shared<PermissionScreen>();
    addEventListener(TRANSITION_IN_COMPLETE, [this](rt::Event&) { onEntered(); });
    addEventListener(rt::ControlEvent::TRANSITION_OUT_START, [this](rt::Event&) { onLeaving(); });
    addEventListener(TRANSITION_OUT_COMPLETE, [this](rt::Event&) { onLeft(); });
    addEventListener(TunnerGuitView::TUNER_SETTINGS_OPENED, [this](rt::Event&) { isCloseVisible = false; });
    addEventListener(TunnerGuitView::TUNER_SETTINGS_CLOSED, [this](rt::Event&) { isCloseVisible = true; });
}

TunnerScreen::~TunnerScreen() {
    loop().cancel(_checkMicInt);
    loop().cancel(_handleActivationTMr);
    removeActivationHandlers();
}

void TunnerScreen::raiseOverlay() {
    addChild(_permScrCont);
}

void TunnerScreen::onEntered() {
    _shown = true;
    // A lock left set would keep checkMicInt from ever switching capture on during this visit.
    mic().setLock(false);
    raiseOverlay();
    checkMic();
    // The view is built on the first entry only and kept between visits, so its reference-pitch
    // label has to be refreshed on each entry.
    if (!initialized) initializeHandler();
    initialized = true;
    if (_guitView) _guitView->refreshData();
    // Cancelled first so that a repeated entry cannot leave two polls running.
    loop().cancel(_checkMicInt);
    std::weak_ptr<bool> alive = _alive;
    _checkMicInt = loop().setInterval(CHECK_MIC_MS, [this, alive] {
        if (alive.lock()) checkMicInt();
    });
}

void TunnerScreen::onLeaving() {
    _shown = false;
    loop().cancel(_checkMicInt);
    _checkMicInt = 0;
    removeActivationHandlers();
    // Comes after the poll and the activation handlers are gone, since either could switch capture
    // on again. The 200 ms timer of onSuccessMic may still be pending; it finds _shown false.
    mic().setEnabled(false);
}

void TunnerScreen::onLeft() {
    if (!_guitView) return;
    // Passing true matters here: onLeaving has already switched capture off, and a plain stop
    // would switch it on again.
    _guitView->stopPlay(true);
    _guitView->closeTunerSettingsView();
}

void TunnerScreen::checkMic() {
    TunerServices::get().callSetAppOpenHandleActivation(false);
    std::weak_ptr<bool> alive = _alive;
    mic().grantPermission(
        [this, alive] {
            if (alive.lock()) onSuccessMic();
        },
        [this, alive] {
            // A refusal is not final: after a second checkMicAcess2 reads the permission afresh
            // and decides from that what to show.
            loop().setTimeout(1000, [this, alive] {
                if (alive.lock()) checkMicAcess2();
            });
        });
}

void TunnerScreen::onSuccessMic() {
    // A microphone that could not be opened on an earlier entry may be there now.
    _permScreen->hideScreen();
    std::weak_ptr<bool> alive = _alive;
    loop().setTimeout(200, [this, alive] {
        // _shown is read when the timer fires, not when the grant arrives, so leaving within the
        // 200 ms keeps capture off.
        if (alive.lock() && _shown) mic().setEnabled(true);
    });
    loop().cancel(_handleActivationTMr);
    _handleActivationTMr = loop().setTimeout(500, [alive] {
        if (!alive.lock()) return;
        TunerServices::get().callSetAppOpenHandleActivation(true);
        TunerServices::get().callAppOpenListenActivation(true);
    });
    // Without this, a second grant during one visit would add another pair of handlers and
    // overwrite the ids needed to remove the first.
    removeActivationHandlers();
    // A grant that arrives after the tuner was left must not leave handlers that switch
    // capture on from another screen.
    if (!_shown) return;
    if (auto ns = MainFacade::instance().nativeStage()) {
        std::weak_ptr<void> owner = _alive;
        _deactivateId = ns->addEventListener(
            rt::NativeStage::DEACTIVATE, [](rt::Event&) { mic().setEnabled(false); }, 2000, owner);
        _activateId = ns->addEventListener(
            rt::NativeStage::ACTIVATE, [](rt::Event&) { mic().setEnabled(true); }, 2000, owner);
    }
}

void TunnerScreen::removeActivationHandlers() {
    if (auto ns = MainFacade::instance().nativeStage()) {
        ns->removeEventListener(_activateId);
        ns->removeEventListener(_deactivateId);
    }
    // Zero is what listensToActivation takes for not registered, so the ids are cleared even when
    // there is no native stage.
    _activateId = _deactivateId = 0;
}

// Restarts capture that is off although permission was granted, such as after a failed start. It
// holds back while the app is inactive or the lock is set, as it is during a reference tone.
void TunnerScreen::checkMicInt() {
    auto& m = mic();
    if (MainFacade::instance().isAppActivated && !m.lockSetted() && !m.enabled() && m.micGranted()) m.setEnabled(true);
}

void TunnerScreen::checkMicAcess2() {
    raiseOverlay();
    const rt::Rectangle bounds{0, 0, actualWidth(), actualHeight()};
    if (!mic().micGranted())
        _permScreen->showScreen(*_permScrCont, bounds);
    else if (!mic().m_mic() && _shown)
        // Granted, but there is nothing to listen to: say why instead of a silent tuner.
        _permScreen->showScreen(*_permScrCont, bounds, rt::Microphone::lastError());
}

void TunnerScreen::initializeHandler() {
    _guitView = std::make_shared<TunnerGuitView>();
    addChild(_guitView);
    _guitView->setWidth(actualWidth());
    _guitView->initializeCont(actualHeight());
    invalidate(rt::Invalidation::SIZE);
    if (const auto& start = TunerServices::get().startRatePopup) start(*this, MainFacade::instance().animBundle, *this);
    // The view was added after the overlay's container, so the container is added again to come
    // last.
    raiseOverlay();
    std::weak_ptr<bool> alive = _alive;
    // The view's second build stage follows 20 ms after the first; results are only listened for
    // well after that.
    loop().setTimeout(600, [this, alive] {
        if (alive.lock()) initSigAnal();
    });
}

void TunnerScreen::initSigAnal() {
    auto& m = mic();
    // The cast relies on the controller sending PEACH_FOUND with a PeachEvent object.
    _peachListener = rt::ScopedListener(m, m.addEventListener(PeachEvent::PEACH_FOUND, [this](rt::Event& e) {
        onPeachFound(static_cast<PeachEvent&>(e).peachRes());
    }));
    // Recorded rings would go to a graph; the tuner view has none, and live capture never
    // sends them.
    _ringListener = rt::ScopedListener(m, m.addEventListener(MicController::SAMPLE_RECORDED, [this](rt::Event&) {
        if (_guitView) _guitView->updateGraph();
    }));
}

void TunnerScreen::onPeachFound(const std::shared_ptr<const PeachRes>& r) {
    // A block below the threshold never reaches the view, which keeps what it last showed: 0.0004
    // is dropped, 0.0005 passes.
    if (!r || r->maxMag < MIN_MAX_MAG) return;
    if (!_guitView) return;
    _guitView->update(r.get(), r->maxMag);
    // Sound without a recognised pitch still updates the view but does not ask to keep the device
    // awake.
    if (r->foundPeach) TunerServices::get().callKeepAwake();
}

void TunnerScreen::onDeactivate(rt::Event&) {
    if (_guitView) _guitView->stopPlay(true);
}

void TunnerScreen::draw() {
    BaseScreen::draw();
    // A draw can come before the first entry, when there is no view yet.
    if (!_guitView) return;
    _guitView->setSize(actualWidth(), actualHeight());
    _guitView->resize();
}
