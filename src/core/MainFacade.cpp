/*
 * Keeps the single facade in a function-local slot and answers questions about the stage through
 * the nativeStageSize callback, which is called anew each time, so the answers follow the current
 * size.
 */
#include "core/MainFacade.hpp"

#include <cmath>

namespace {
std::unique_ptr<MainFacade>& slot() {
    static std::unique_ptr<MainFacade> facade;
    return facade;
}
}  // namespace

MainFacade& MainFacade::instance() {
    auto& s = slot();
    if (!s) s.reset(new MainFacade());
    return *s;
}

// References obtained from instance() before this call dangle afterwards.
void MainFacade::resetForTests() {
    slot().reset();
}

MainFacade::~MainFacade() = default;

void MainFacade::setServices(std::shared_ptr<IGADSense> ads, std::shared_ptr<IAppOpenController> appOpen,
                             std::shared_ptr<IShareContrl> share, std::shared_ptr<IntController> intController) {
    // A null argument leaves its slot open, so a later call can still fill it.
    if (!_gAdsense) _gAdsense = std::move(ads);
    if (!_appOpen) _appOpen = std::move(appOpen);
    if (!_shareCntrl) _shareCntrl = std::move(share);
    if (!_intController) _intController = std::move(intController);
}

double MainFacade::getBetterScaleW(double assetSize, double targetSize, const std::vector<double>& scales) {
    if (scales.empty()) return 1;
    double ratio = targetSize / assetSize;
    double best = scales[0];
    for (double s : scales)
        if (std::abs(s - ratio) < std::abs(best - ratio)) best = s;
    return best;
}

double MainFacade::getTunerScale() const {
    double height = nativeStageSize ? nativeStageSize().second : 0;
    // A height of 1,070 gives 535 / 713, about 0.75, and picks 0.75; an unknown height gives ratio
    // 0 and picks 0.5.
    return getBetterScaleW(713, 0.5 * height, {1, 0.75, 0.5});
}

bool MainFacade::isPortrait() const {
    if (!nativeStageSize) return false;
    auto [w, h] = nativeStageSize();
    return h > w;
}
