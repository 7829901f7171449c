// Screen views for the analytics service. Set up once the ad platform is ready (Android
// only); collection runs only while the stored consent allows it, and follows a later
// change of that consent.
#pragma once

#include <memory>
#include <string>

class FirebaseCore {
public:
    static FirebaseCore& inst();
    static void resetForTests();

    void setup();
    bool success() const { return _success; }
    // Logs "screen_view" with "screen_name" = "Screen Name: " + screenName.
    void setCurrentScreen(const std::string& screenName);
    void getOptions();
    void logEventAppOpen();
    void setUserID();
#ifndef NDEBUG
    // A test property for checking the analytics set-up; not in release builds.
    void setUserProperty();
#endif


private:
    // Enables or disables collection to match the stored consent; false when it is off.
    bool followConsent();
    bool _setUp = false;
    bool _success = false;
    bool _collecting = false;
};
