// The ad-consent flow over the phone's consent messaging platform: decides whether the user
// must be asked, updates the consent information, loads and shows the platform's form and
// stores the outcome ("personalized", "consentGiven", "consentDate", "consentObtainedTime")
// in the settings store. Ads are personalised only when this flow stored an explicit yes
// from the user; every failure on the way leaves them non-personalised. Every wait on the
// platform has a deadline, so a request always completes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "google/IConsentWindow.hpp"
#include "runtime/core/EventDispatcher.hpp"
#include "runtime/core/Loop.hpp"

class ConsentWindow : public IConsentWindow {
public:
    static constexpr double DAY_MS = 86400000;
    // Consent is asked again once "consentDate" is older than this.
    static constexpr double CONSENT_VALID_MS = 2592000000;
    // Within this many days of "consentObtainedTime" the form is not loaded unless forced.
    static constexpr double FORM_REST_DAYS = 7;
    // How long the flow waits for the platform's answer to an update or a form load.
    static constexpr double PLATFORM_WAIT_MS = 10000;
    // How long it waits for the user to answer the form before it goes on without consent.
    static constexpr double FORM_WAIT_MS = 300000;

    // The one consent flow of the run.
    static const std::shared_ptr<ConsentWindow>& inst();
    static void resetForTests();

    void ump_loadForm(bool force = false) override;
    void requestConscentWindow(std::function<void()> onComplete, bool force = false) override;
    void init() override;
    bool consentRequired() override;
    void ump_reset() override;
    bool consentNotRequired() override;

    // The store key "consentObtainedTime", 0 when absent.
    double consentObtainedTime() const;
    void setConsentObtainedTime(double ms);
    bool isConsentGiven() const;
    bool isPersonalized() const;

    ConsentWindow();
    ~ConsentWindow() override;

private:
    enum class Wait { None, Update, Load, Form };

    void complete();
    // A request that ends without the user's answer: non-personalised ads, unless an
    // earlier yes still holds (less than 30 days old, or where consent is not required).
    void fail();
    void wait(Wait what, double ms);
    void stopWaiting();
    void showForm();
    void onUpdate(bool succeeded);
    void onFormLoad(bool succeeded);
    void onDismissed(const std::string& error);
    // The stored consent date is older than the 30 days a consent lasts.
    bool consentExpired() const;
    bool storedYesIsValid();

    bool windowWaiting = false;
    std::function<void()> _onComplete;
    bool _force = false;
    bool _formListening = false;
    Wait _waiting = Wait::None;
    rt::TimerId _deadline = 0;
    rt::ScopedListener _updateOk, _updateFailed, _loadOk, _loadFailed, _dismissed;
};
