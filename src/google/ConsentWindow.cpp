/*
 * Runs a consent request as a chain of platform events: an information update, a form load, then
 * the shown form. _waiting names the step whose answer is due, and a single timer bounds it. The
 * handlers compare their step with _waiting, so an answer that comes after its deadline does not
 * drive the flow on a second time. Both exits, fail() and complete(), end in the caller's
 * callback, and the outcome lives in SyncModel rather than in this object.
 */
#include "google/ConsentWindow.hpp"

#include "google/PhoneServices.hpp"
#include "main/SyncModel.hpp"
#include "model/adConfig/AdConfigBase.hpp"
#include "runtime/services/AdSdk.hpp"
#include "runtime/services/ConsentPlatform.hpp"

using rt::services::ConsentPlatform;

namespace {
std::shared_ptr<ConsentWindow>& slot() {
    static std::shared_ptr<ConsentWindow> s = std::make_shared<ConsentWindow>();
    return s;
}
double storedNumber(const std::string& key) {
    auto& store = SyncModel::inst();
    return store.hasField(key) ? store.getField(key).toNumber(0) : 0;
}
bool storedBool(const std::string& key) {
    auto v = SyncModel::inst().getField(key);
    return v.isBool() ? v.asBool() : false;
}
}  // namespace

const std::shared_ptr<ConsentWindow>& ConsentWindow::inst() { return slot(); }
// Puts a new object in the slot instead of emptying it, so inst() still never returns null.
void ConsentWindow::resetForTests() { slot() = std::make_shared<ConsentWindow>(); }

ConsentWindow::ConsentWindow() = default;
// The deadline's callback captures this, so it must not outlive the object.
ConsentWindow::~ConsentWindow() { PhoneServices::cancel(_deadline); }

void ConsentWindow::init() {
    auto& sdk = rt::services::AdSdk::instance();
    if (sdk.isSupported()) sdk.configure(rt::services::AdSdk::MAIN_NETWORK, "");
}

// NOT_REQUIRED wins over an expired date, and an expired date wins over OBTAINED: a consent
// obtained 31 days ago gives true. UNKNOWN counts as required.
bool ConsentWindow::consentRequired() {
    auto& cp = ConsentPlatform::instance();
    if (!cp.isSupported()) return false;
    const int status = cp.consentStatus();
    if (status == ConsentPlatform::NOT_REQUIRED) return false;
    if (consentExpired()) return true;
    return status == ConsentPlatform::REQUIRED || status == ConsentPlatform::UNKNOWN;
}

bool ConsentWindow::consentNotRequired() {
    auto& cp = ConsentPlatform::instance();
    return cp.isSupported() && cp.consentStatus() == ConsentPlatform::NOT_REQUIRED;
}

void ConsentWindow::ump_reset() {
    auto& cp = ConsentPlatform::instance();
    if (cp.isSupported()) cp.reset();
}

double ConsentWindow::consentObtainedTime() const { return storedNumber("consentObtainedTime"); }
void ConsentWindow::setConsentObtainedTime(double ms) { SyncModel::inst().setField("consentObtainedTime", ms); }
bool ConsentWindow::isConsentGiven() const { return storedBool("consentGiven"); }
bool ConsentWindow::isPersonalized() const { return storedBool("personalized"); }

// Without a stored date nothing has expired, so callers that need a date must test for it
// themselves, as storedYesIsValid() does. An age of exactly 30 days is still valid.
bool ConsentWindow::consentExpired() const {
    auto& store = SyncModel::inst();
    return store.hasField("consentDate") && PhoneServices::now() - storedNumber("consentDate") > CONSENT_VALID_MS;
}

bool ConsentWindow::storedYesIsValid() {
    if (!AdConfigBase().isPersonalized()) return false;
    if (consentNotRequired()) return true;
    return SyncModel::inst().hasField("consentDate") && !consentExpired();
}

// Ends the request once. The callback is taken out of _onComplete before it runs, so it can start
// a new request from inside, and a second complete() finds nothing to call.
void ConsentWindow::complete() {
    stopWaiting();
    windowWaiting = false;
    if (!_onComplete) return;
    auto fn = std::move(_onComplete);
    _onComplete = nullptr;
    fn();
}

void ConsentWindow::fail() {
    if (!storedYesIsValid()) SyncModel::inst().setField("personalized", false);
    complete();
}

void ConsentWindow::wait(Wait what, double ms) {
    stopWaiting();
    _waiting = what;
    // One deadline at a time, cancelled by the next wait and by the destructor.
    _deadline = rt::Loop::main().setTimeout(ms, [this] {
        // The timer has fired, so its id is cleared before fail() reaches stopWaiting(), which
        // would otherwise cancel a spent id.
        _deadline = 0;
        _waiting = Wait::None;
        fail();
    });
}

void ConsentWindow::stopWaiting() {
    _waiting = Wait::None;
    PhoneServices::cancel(_deadline);
}

void ConsentWindow::requestConscentWindow(std::function<void()> onComplete, bool force) {
    _force = force;
    _onComplete = std::move(onComplete);
    // Tells onFormLoad() that a caller is waiting; without it a loaded form is only kept for
    // later.
    windowWaiting = true;
    auto& cp = ConsentPlatform::instance();
    if (!cp.isSupported()) {
        fail();
        return;
    }
    _updateOk = rt::ScopedListener(cp, cp.addEventListener(ConsentPlatform::UPDATE_SUCCEEDED,
                                                           [this](rt::Event&) { onUpdate(true); }));
    _updateFailed = rt::ScopedListener(cp, cp.addEventListener(ConsentPlatform::UPDATE_FAILED,
                                                               [this](rt::Event&) { onUpdate(false); }));
    // Listeners and the wait are in place before the request goes out, since onUpdate() drops any
    // answer that arrives while _waiting is not Wait::Update.
    wait(Wait::Update, PLATFORM_WAIT_MS);
    cp.requestInfoUpdate(false);
}

void ConsentWindow::onUpdate(bool succeeded) {
    if (_waiting != Wait::Update) return;  // a late answer: the request has gone on
    _updateOk.reset();
    _updateFailed.reset();
    stopWaiting();
    if (!succeeded) {
        fail();
        return;
    }
    auto& cp = ConsentPlatform::instance();
    if (!cp.isFormAvailable()) {
        const int status = cp.consentStatus();
        // Without a form the user cannot be asked: personalised ads only where consent is
        // not required, or on an earlier yes that still holds.
        if (status == ConsentPlatform::NOT_REQUIRED)
            SyncModel::inst().setField("personalized", true);
        else if (!storedYesIsValid())
            SyncModel::inst().setField("personalized", false);
    }
    // The step goes on even when no form is available: unforced, ump_loadForm() then completes the
    // request with the values stored above.
    ump_loadForm(_force);
}

void ConsentWindow::ump_loadForm(bool force) {
    auto& cp = ConsentPlatform::instance();
    if (!cp.isSupported()) {
        complete();
        return;
    }
    // Uses the time of the last obtained consent, not "consentDate". Obtained three days ago,
    // 259200000 / 86400000 = 3, which is below 7, so an unforced call completes without loading.
    const double days = (PhoneServices::now() - consentObtainedTime()) / DAY_MS;
    if (days < FORM_REST_DAYS && !force) {
        complete();
        return;
    }
    if (!force && !cp.isFormAvailable()) {
        complete();
        return;
    }
    // Attached once and kept, unlike the update listeners, which each request renews. Calling
    // ump_loadForm() repeatedly therefore does not make onFormLoad() run twice for one answer.
    if (!_formListening) {
        _formListening = true;
        _loadOk = rt::ScopedListener(cp, cp.addEventListener(ConsentPlatform::FORM_LOADED,
                                                             [this](rt::Event&) { onFormLoad(true); }));
        _loadFailed = rt::ScopedListener(cp, cp.addEventListener(ConsentPlatform::FORM_LOAD_FAILED,
                                                                 [this](rt::Event&) { onFormLoad(false); }));
    }
    // Only a request has a caller to release, so a load made in advance runs without a deadline.
    if (windowWaiting) wait(Wait::Load, PLATFORM_WAIT_MS);
    cp.loadForm();
}

void ConsentWindow::onFormLoad(bool succeeded) {
    if (!windowWaiting) return;  // loaded in advance: it stays ready for a later show
    if (_waiting != Wait::Load) return;
    stopWaiting();
    // Cleared before the form is shown, so another load event during the show is ignored at the
    // top of this method.
    windowWaiting = false;
    if (!succeeded) {
        fail();
        return;
    }
    const int status = ConsentPlatform::instance().consentStatus();
    // A consent older than 30 days is asked again even though the platform still reports
    // it obtained.
    if (_force || status != ConsentPlatform::OBTAINED || consentExpired())
        showForm();
    else
        complete();
}

void ConsentWindow::showForm() {
    auto& cp = ConsentPlatform::instance();
    if (!cp.isSupported() || !cp.isFormAvailable()) {
        fail();
        return;
    }
    _dismissed = rt::ScopedListener(cp, cp.addEventListener(ConsentPlatform::FORM_DISMISSED, [this](rt::Event& e) {
        const auto* err = rt::eventData<std::string>(e);
        onDismissed(err ? *err : std::string());
    }));
    wait(Wait::Form, FORM_WAIT_MS);
    cp.showForm();
}

void ConsentWindow::onDismissed(const std::string& error) {
    _dismissed.reset();
    // Read before stopWaiting(), which sets _waiting to None and would make every answer look
    // late.
    const bool late = _waiting != Wait::Form;
    stopWaiting();
    auto& cp = ConsentPlatform::instance();
    if (!error.empty()) {
        if (!late) fail();
        return;
    }
    // The user's answer counts even after the flow stopped waiting for it; only the
    // completion is not repeated.
    auto& store = SyncModel::inst();
    const int status = cp.consentStatus();
    // A yes needs both the OBTAINED status and a true value from the platform; a missing value
    // counts as no.
    const bool yes = status == ConsentPlatform::OBTAINED && cp.personalisedAdsConsent().value_or(false);
    // Only an obtained consent starts the seven-day rest in ump_loadForm(), while "consentDate"
    // below is renewed by any dismissal without an error.
    if (status == ConsentPlatform::OBTAINED) setConsentObtainedTime(PhoneServices::now());
    store.setField("personalized", yes);
    store.setField("consentGiven", true);
    store.setField("consentDate", PhoneServices::now());
    if (!late) complete();
}
