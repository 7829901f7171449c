/*
 * Reads the native stage size from the facade, trying the reporting function before the stage.
 */
#include "google/PhoneStage.hpp"

#include "core/MainFacade.hpp"
#include "runtime/display/Stage.hpp"

std::pair<double, double> PhoneStage::size() {
    auto& f = MainFacade::instance();
    if (f.nativeStageSize) return f.nativeStageSize();
    if (auto& s = f.nativeStage()) return {s->stageWidth(), s->stageHeight()};
    return {0, 0};
}
