// The microphone permission as the phone's platform presents it: a status text, a request
// that is answered later with a status-change event, and the status vocabulary of the
// platform. On the desktop the permission is granted; tests script any other answer.
#pragma once

#include <string>

#include "runtime/core/Event.hpp"
#include "runtime/core/EventDispatcher.hpp"
#include "runtime/core/Loop.hpp"

namespace rt {

struct PermissionStatus {
    static constexpr const char* GRANTED = "granted";
    static constexpr const char* DENIED = "denied";
    static constexpr const char* UNKNOWN = "unknown";
    // Granted only while the app is in use (the phone's "while using the app").
    static constexpr const char* ONLY_WHEN_IN_USE = "onlyWhenInUse";
};

// Sent on the manager when a request is answered; `status()` is the new status text.
class PermissionEvent : public Event {
public:
    static constexpr const char* PERMISSION_STATUS = "permissionStatus";
    explicit PermissionEvent(std::string status) : Event(PERMISSION_STATUS), status_(std::move(status)) {}
    const std::string& status() const { return status_; }

private:
    std::string status_;
};

class PermissionManager : public EventDispatcher {
public:
    // The microphone's permission, shared by the whole app.
    static PermissionManager& microphone();

    const std::string& permissionStatus() const { return status_; }

    // Asks the user. The answer comes on the loop, never inside this call: after the
    // scripted delay the status becomes the scripted answer and PERMISSION_STATUS is sent.
    // A second request while one is pending is answered once.
    void requestPermission();
    bool requestPending() const;
    int requestCount() const { return requests_; }

    // Scripting, for tests and for a desktop run that plays a phone:
    // the current status (no event), and what the next requests answer after how long.
    void setStatus(std::string status) { status_ = std::move(status); }
    void setAnswer(std::string status, double delayMs = 0) {
        answer_ = std::move(status);
        answerDelayMs_ = delayMs;
    }
    // Back to the desktop: granted, requests answered "granted" at once, no pending answer.
    void reset();

private:
    PermissionManager() { reset(); }
    std::string status_;
    std::string answer_;
    double answerDelayMs_ = 0;
    TimerId pending_ = 0;
    int requests_ = 0;
};

}  // namespace rt
