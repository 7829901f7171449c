// The tuner screen. While it is shown it owns the microphone's life cycle: it asks for
// permission on every entry, switches capture on after a grant and off when it is left or
// the app goes to the background, retries every 4 s, and shows the permission overlay
// after a refusal. Every pitch result goes to the tuner view.
#pragma once

#include <memory>

#include "runtime/core/Loop.hpp"
#include "screeens/BaseScreen.hpp"

class PermissionScreen;
class TunnerGuitView;
class PeachRes;

class TunnerScreen : public BaseScreen {
public:
    static constexpr double CHECK_MIC_MS = 4000;
    static constexpr double MIN_MAX_MAG = 0.0005;

    TunnerScreen();
    ~TunnerScreen() override;

    const std::shared_ptr<TunnerGuitView>& guitView() const { return _guitView; }
    const std::shared_ptr<PermissionScreen>& permScreen() const { return _permScreen; }
    const std::shared_ptr<rt::Sprite>& permScrCont() const { return _permScrCont; }
    bool isInitialized() const { return initialized; }
    bool closeVisible() const { return isCloseVisible; }
    bool isShown() const { return _shown; }
    // Whether the application activate/deactivate handlers are registered.
    bool listensToActivation() const { return _activateId != 0; }
    // A result as the microphone controller sends it.
    void onPeachFound(const std::shared_ptr<const PeachRes>& r);

protected:
    void draw() override;
    void onDeactivate(rt::Event&) override;
    void onActivate(rt::Event&) override {}

private:
    void onEntered();
    void onLeaving();
    void onLeft();
    void checkMic();
    void onSuccessMic();
    void checkMicInt();
    void checkMicAcess2();
    void initializeHandler();
    void initSigAnal();
    void removeActivationHandlers();
    void raiseOverlay();

    std::shared_ptr<TunnerGuitView> _guitView;
    bool initialized = false;
    bool _shown = false;
    rt::TimerId _checkMicInt = 0;
    rt::TimerId _handleActivationTMr = 0;
    std::shared_ptr<rt::Sprite> _permScrCont;
    std::shared_ptr<PermissionScreen> _permScreen;
    rt::ListenerId _activateId = 0, _deactivateId = 0;
    rt::ScopedListener _peachListener, _ringListener;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
