// The app-open ad controller; its "APP_OPEN_" events are dispatched on itself.
#pragma once

#include "runtime/core/EventDispatcher.hpp"

class IAppOpenController : public rt::EventDispatcher {
public:
    virtual void initialize() = 0;
    // Checks at once, then every 20 s, whether to load.
    virtual void startLoading() = 0;
    virtual void load() = 0;
    virtual void show() = 0;
    // Follows the app's activate and deactivate notices (false: stops following them).
    virtual void listenActivation(bool listen = true) = 0;
    virtual void destroy() = 0;
    virtual bool isLoaded() const = 0;
    // Whether a return to the app may show the ad.
    virtual void setHandleActivation(bool allowed) = 0;
    // The app is in the foreground as this controller sees it.
    virtual bool isActive() const = 0;
};
