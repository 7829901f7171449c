// The consent flow where there are no ads: nothing is required, and a request completes
// at once, inside the call.
#pragma once

#include "google/IConsentWindow.hpp"

class ConsentWindowMock : public IConsentWindow {
public:
    void ump_loadForm(bool = false) override {}
    void requestConscentWindow(std::function<void()> onComplete, bool = false) override {
        if (onComplete) onComplete();
    }
    void init() override {}
    bool consentRequired() override { return false; }
    void ump_reset() override {}
};
