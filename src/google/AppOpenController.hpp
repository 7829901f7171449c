// App-open ads: keeps one ad loaded in the background and shows it when the user comes
// back after more than 10 s away, while armed. Also the app's record of whether it is in
// the foreground, for the interstitial pacing. Requests are personalised only with the
// stored consent, and a request without an answer by LOAD_DEADLINE_MS counts as failed.
#pragma once

#include <memory>
#include <vector>

#include "google/IAppOpenController.hpp"
#include "runtime/core/Loop.hpp"

namespace rt::services {
class FullScreenAd;
}

class AppOpenController : public IAppOpenController {
public:
    static constexpr double CHECK_MS = 20000;
    // A load check requests only more than this long after the last attempt.
    static constexpr double LOAD_SPACING_MS = 60000;
    // A return shows the ad only after more than this long away.
    static constexpr double AWAY_MS = 10000;
    static constexpr double SHOW_DELAY_MS = 100;
    static constexpr double LOAD_DEADLINE_MS = 30000;

    AppOpenController();
    ~AppOpenController() override;

    void initialize() override;
    void startLoading() override;
    void load() override;
    void show() override;
    void listenActivation(bool listen = true) override;
    void destroy() override;
    bool isLoaded() const override { return _isLoaded; }
    void setHandleActivation(bool allowed) override;
    bool isActive() const override { return _active; }

    bool loading() const { return isLoading; }
    bool armed() const { return _handleActivation; }

private:
    void loadCheck();
    void stopChecks();
    void onLoadAnswer(bool loaded);
    void onActivate();
    void onDeactivate();

    std::shared_ptr<rt::services::FullScreenAd> _appOpenAd;
    double _loadAttemptTime = 0;
    bool isLoading = false;
    bool _isLoaded = false;
    bool _active = true;
    bool _handleActivation = false;
    rt::TimerId _checkInterval = 0;
    bool loadingWasStarted = false;
    double deactivationTime = 0;
    bool _isDestroyed = false;
    rt::TimerId showDelayTmr = 0;
    rt::TimerId _loadDeadline = 0;
    std::vector<rt::ScopedListener> _adListeners, _appListeners;
};
