/*
 * Answers init with a failure event dispatched synchronously, so listeners must already be
 * attached.
 */
#include "google/GADSenseMock.hpp"

#include "google/GadsenseMessages.hpp"

void GADSenseMock::init(std::function<void()>) {
    dispatchEvent(GadsenseMessages::INTERSTITIAL_FAILED);
}
