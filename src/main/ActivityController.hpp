// Keeps the device from dimming and locking while the app is used.
#pragma once

class ActivityController {
public:
    static constexpr double ACTIVITY_WINDOW_MS = 60000;
    static ActivityController& inst();

    void init();
    bool initialized() const { return _initialized; }
    // Stamps the activity time and asks for keep-awake when it is not on already.
    void activate();
    // Back to the normal idle mode when it is not so already.
    void sleep();
    // sleep() once more than a minute has passed since the last activity.
    void checkForSleep();

private:
    double _lastActivityMs = 0;
    bool _initialized = false;
};
