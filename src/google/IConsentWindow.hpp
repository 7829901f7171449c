// The ad-consent flow. On every road, requestConscentWindow ends by calling onComplete.
#pragma once

#include <functional>

class IConsentWindow {
public:
    virtual ~IConsentWindow() = default;
    // Loads the consent form in advance.
    virtual void ump_loadForm(bool force = false) = 0;
    // Runs the flow and calls onComplete when it ends; with force the form is shown even
    // when consent is not required.
    virtual void requestConscentWindow(std::function<void()> onComplete, bool force = false) = 0;
    virtual void init() = 0;
    virtual bool consentRequired() = 0;
    virtual void ump_reset() = 0;
    // The platform says this user is not asked for consent at all (outside the regions
    // that require it); false where there is no platform to ask.
    virtual bool consentNotRequired() { return false; }
};
