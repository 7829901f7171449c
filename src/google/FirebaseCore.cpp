/*
 * Sends analytics events only after setup() has run and consent allowed collection. _collecting
 * holds the state last accepted by the service, and _success the result of the latest consent
 * check, which gates the events. The consent is checked again at each screen view; the other
 * events go by the stored result.
 */
#include "google/FirebaseCore.hpp"

#include <ctime>

#include "core/MainFacade.hpp"
#include "model/SettingsVO.hpp"
#include "model/UserData.hpp"
#include "model/adConfig/AdConfigBase.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/services/Analytics.hpp"

using rt::services::Analytics;

namespace {
std::unique_ptr<FirebaseCore>& slot() {
    static std::unique_ptr<FirebaseCore> s;
    return s;
}
}  // namespace

FirebaseCore& FirebaseCore::inst() {
    if (!slot()) slot() = std::make_unique<FirebaseCore>();
    return *slot();
}

void FirebaseCore::resetForTests() { slot().reset(); }

void FirebaseCore::setup() {
    auto& a = Analytics::instance();
    if (!a.isSupported()) return;
    a.initialiseApp();
    _setUp = true;
    // Makes an allowed consent differ from the known state, so followConsent() switches collection
    // on even after an earlier setup().
    _collecting = false;
    _success = followConsent();
    if (_success) getOptions();
}

bool FirebaseCore::followConsent() {
    auto& a = Analytics::instance();
    // Read afresh on each call, so a stored change takes effect at the next screen view without a
    // notification.
    const bool allowed = AdConfigBase().isPersonalized();
    if (allowed != _collecting || (allowed && !_success)) {
        if (a.setCollectionEnabled(allowed)) _collecting = allowed;
        else if (allowed) _collecting = false;
    }
    return _collecting;
}

void FirebaseCore::setCurrentScreen(const std::string& screenName) {
    if (!_setUp) return;
    // Comes before the event, so a consent withdrawn since the last screen is applied first.
    _success = followConsent();
    auto& a = Analytics::instance();
    if (!_success || !a.isSupported()) return;
    a.logEvent("screen_view", {{"screen_name", "Screen Name: " + screenName}});
}

void FirebaseCore::getOptions() {
    auto& a = Analytics::instance();
    if (a.isSupported()) a.options();
}

void FirebaseCore::logEventAppOpen() {
    auto& a = Analytics::instance();
    if (!_success || !a.isSupported()) return;
    const std::time_t t = std::time_t(rt::Loop::main().wallClockMs() / 1000);
    char buf[64];
    // The date is in UTC, from milliseconds cut to whole seconds: 1999 ms gives "Thu Jan 01
    // 00:00:01 1970".
    std::strftime(buf, sizeof buf, "%a %b %d %H:%M:%S %Y", std::gmtime(&t));
    a.logEvent("app_open", {{"start_date", buf}});
}

void FirebaseCore::setUserID() {
    auto& a = Analytics::instance();
    auto& settings = MainFacade::instance().settings;
    if (!_success || !a.isSupported() || !settings) return;
    a.setUserId(settings->userData.id());
}

#ifndef NDEBUG
void FirebaseCore::setUserProperty() {
    auto& a = Analytics::instance();
    if (!_success || !a.isSupported()) return;
    a.setUserProperty("test_user_prop", std::to_string(int(rt::Loop::main().random() * 10000)));
}
#endif
