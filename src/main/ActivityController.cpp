/*
 * Switches the system idle mode between keep-awake and normal by the time since the last activity.
 * Nothing here runs on a timer: callers must report activity and call checkForSleep.
 */
#include "main/ActivityController.hpp"

#include "runtime/core/Loop.hpp"
#include "runtime/platform/Platform.hpp"

ActivityController& ActivityController::inst() {
    static ActivityController c;
    return c;
}

void ActivityController::init() {
    _initialized = true;
}

void ActivityController::activate() {
    // Stamped even when keep-awake is already on, since this is what extends the window.
    _lastActivityMs = rt::Loop::main().nowMsExact();
    if (rt::Platform::systemIdleMode() != rt::Platform::IdleMode::KeepAwake)
        rt::Platform::setSystemIdleMode(rt::Platform::IdleMode::KeepAwake);
}

void ActivityController::sleep() {
    if (rt::Platform::systemIdleMode() != rt::Platform::IdleMode::Normal)
        rt::Platform::setSystemIdleMode(rt::Platform::IdleMode::Normal);
}

void ActivityController::checkForSleep() {
    // At exactly 60000 ms the device still stays awake.
    if (rt::Loop::main().nowMsExact() - _lastActivityMs > ACTIVITY_WINDOW_MS) sleep();
}
