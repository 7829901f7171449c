/*
 * Plays the user's side of a microphone permission request: one main-loop timer at a time carries
 * the scripted answer into the status and then to the listeners.
 */
#include "runtime/mic/PermissionManager.hpp"

namespace rt {

PermissionManager& PermissionManager::microphone() {
    static PermissionManager instance;
    return instance;
}

bool PermissionManager::requestPending() const { return pending_ != 0 && Loop::main().isPending(pending_); }

void PermissionManager::requestPermission() {
    ++requests_;
    if (requestPending()) return;
    pending_ = Loop::main().setTimeout(answerDelayMs_, [this] {
        // Cleared before the event goes out, so a listener may request again at once.
        pending_ = 0;
        status_ = answer_;
        PermissionEvent e(status_);
        dispatchEvent(e);
    });
}

void PermissionManager::reset() {
    if (pending_) Loop::main().cancel(pending_);
    pending_ = 0;
    requests_ = 0;
    status_ = PermissionStatus::GRANTED;
    answer_ = PermissionStatus::GRANTED;
    answerDelayMs_ = 0;
    removeAllEventListeners();
}

}  // namespace rt
