/*
 * Paces interstitial requests: the poll timer and outside callers both end in cacheInt, which
 * checks the wait, then the mediator, the screen and the foreground state. The timer captures this
 * object, so the destructor cancels it.
 */
#include "google/IntController.hpp"

#include "core/MainFacade.hpp"
#include "google/IAppOpenController.hpp"
#include "google/IGADSense.hpp"

IntController::~IntController() {
    if (_pollTimer) rt::Loop::main().cancel(_pollTimer);
}

void IntController::init(std::shared_ptr<IGADSense> adMediator) {
    _ads = std::move(adMediator);
    if (_pollTimer) rt::Loop::main().cancel(_pollTimer);
    _pollTimer = rt::Loop::main().setInterval(POLL_MS, [this] { poll(); });
}

double IntController::delayFor(int requestCount) {
    if (requestCount <= 0) return 0;
    if (requestCount <= 2) return 90000;
    return 120000;
}

void IntController::poll() {
    if (!_ads || _ads->intIsLoaded() || _ads->intIsLoading()) return;
    cacheInt();
}

bool IntController::cacheInt() {
    _cacheDelay = delayFor(_cashedCnt);
    double now = rt::Loop::main().nowMsExact();
    // Until the first attempt there is no wait. After one accepted request the count is 1, so the
    // next attempt waits 90000 ms; from the third on, 120000 ms.
    if (_attempted && now - _lastCachedMs < _cacheDelay) return false;
    if (!_ads || _ads->intIsLoaded() || _ads->intIsLoading() || !_ads->initialized()) return false;
    auto& facade = MainFacade::instance();
    if (facade.currScreen == "Settings") return false;
    bool requested = false;
    auto appOpen = facade.appOpen();
    if (appOpen && appOpen->isActive()) {
        requested = _ads->cacheInterstitial(facade.currScreen == "IconsScreen" ? 0 : 1);
        // A refused request is stamped too but not counted, so while the count is 0 the next poll
        // may retry.
        _lastCachedMs = now;
        _attempted = true;
    }
    if (requested) ++_cashedCnt;
    return requested;
}
