/*
 * Keeps screen-dependent scales in one lazily made object, beside static helpers that need no
 * instance. The scales are computed once in the constructor, while getRelW and getRelH read the
 * stage at each call. A later stage resize therefore changes only the latter.
 */
#include "view/ViewUtils.hpp"

#include <algorithm>
#include <cmath>

#include "core/MainFacade.hpp"
#include "runtime/display/Screen.hpp"
#include "runtime/display/Stage.hpp"

namespace {
std::unique_ptr<ViewUtils>& slot() {
    static std::unique_ptr<ViewUtils> inst;
    return inst;
}

// A missing stage counts as 0 x 0, which makes the level and back scales 0.
std::pair<double, double> nativeStageSize() {
    auto& stage = MainFacade::instance().nativeStage();
    if (!stage) return {0, 0};
    return {stage->stageWidth(), stage->stageHeight()};
}
}  // namespace

ViewUtils& ViewUtils::instance() {
    // The private constructor rules out make_unique here.
    if (!slot()) slot().reset(new ViewUtils());
    return *slot();
}

void ViewUtils::resetForTests() { slot().reset(); }

ViewUtils::ViewUtils() {
    dpiScale = std::max(1.0, std::trunc(rt::Screen::dpi()) / 160);
    auto [w, h] = nativeStageSize();
    realLevelScale = std::min(w / 600, h / 400);
    // Rounds to the nearest half and caps at 2: 1.3 gives int(3.1) / 2 = 1.5.
    levelScale = std::min(int(realLevelScale * 2 + 0.5) / 2.0, 2.0);
    realBackScale = std::max(w / 600, h / 400);
}

std::uint32_t ViewUtils::getColorByPercent(double t) {
    // A value outside 0..1 (or not a number) would wrap the components; keep it in range.
    t = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
    int red, green;
    // One component stays full while the other moves: t = 0.25 gives green 127, t = 0.75 gives red
    // 127.
    if (t < 0.5) {
        red = 255;
        green = int(255 * 2 * t);
    } else {
        red = int(510 * (1 - t));
        green = 255;
    }
    return std::uint32_t((red & 0xFF) << 16 | (green & 0xFF) << 8);
}

std::shared_ptr<rt::ColorMatrixFilter> ViewUtils::getColorfilter(double r, double g, double b) {
    return std::make_shared<rt::ColorMatrixFilter>(rt::ColorMatrixFilter::Matrix20{
        1, 0, 0, 0, r,  //
        0, 0, 0, 0, g,  //
        0, 0, 0, 0, b,  //
        0, 0, 0, 1, 1});
}

std::shared_ptr<rt::ColorMatrixFilter> ViewUtils::getColorfilterF(double r, double g, double b) {
    // One display list serves both roles here, so both tints are the same filter.
    return getColorfilter(r, g, b);
}

rt::Rectangle ViewUtils::getFitBounds(double tw, double th, double cw, double ch) {
    // The larger ratio covers the target: content 50 x 100 in 100 x 100 scales by 2, giving y -50
    // and height 200. cw and ch must not be 0.
    double s = std::max(tw / cw, th / ch);
    return {-(cw * s - tw) / 2, (th - ch * s) / 2, cw * s, ch * s};
}

double ViewUtils::getRelW(double p) const { return nativeStageSize().first * p; }
double ViewUtils::getRelH(double p) const { return nativeStageSize().second * p; }
