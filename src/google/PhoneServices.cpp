/*
 * Gives the phone services short, null-tolerant access to the facade and the main loop.
 */
#include "google/PhoneServices.hpp"

#include "core/MainFacade.hpp"
#include "google/IAppOpenController.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/display/Stage.hpp"

std::pair<double, double> PhoneServices::stageSize() {
    auto& f = MainFacade::instance();
    // The reported size wins even when a native stage exists.
    if (f.nativeStageSize) return f.nativeStageSize();
    if (auto& s = f.nativeStage()) return {s->stageWidth(), s->stageHeight()};
    return {0, 0};
}

void PhoneServices::setAppOpenArmed(bool armed) {
    if (auto& a = MainFacade::instance().appOpen()) a->setHandleActivation(armed);
}

void PhoneServices::cancel(rt::TimerId& id) {
    // Id 0 means no timer, so then the loop is not touched at all. Zeroing it makes a second
    // cancel harmless.
    if (id) rt::Loop::main().cancel(id);
    id = 0;
}

double PhoneServices::now() { return rt::Loop::main().wallClockMs(); }
