// The first screen: a faint backdrop, "Loading..." whose coloured copy is revealed from
// left to right as loading progresses, and a tip above it. The bar fills to 50 % over
// the first phase, then to 100 % within the seconds finishLoading gives, and reports
// "COMPLETE_LOADING".
#pragma once

#include <memory>
#include <string>

#include "runtime/display/DisplayObjectContainer.hpp"

namespace rt {
class Quad;
class TextField;
class Tween;
}  // namespace rt
class MotivationTips;

class LoadingScreen : public rt::Sprite {
public:
    inline static const std::string COMPLETE_LOADING = "COMPLETE_LOADING";

    explicit LoadingScreen(double firstPhaseMs);
    ~LoadingScreen() override;

    void startLoading();
    void finishLoading(double finishDur);
    double percent() const { return _percent; }
    void setPercent(double p);
    void destroy();

    const std::shared_ptr<MotivationTips>& tips() const { return _tips; }
    const std::shared_ptr<rt::Quad>& backdrop() const { return _backdrop; }
    const std::shared_ptr<rt::Sprite>& textGroup() const { return _group; }
    const std::shared_ptr<rt::Quad>& barMask() const { return _mask; }

    bool getNumberProperty(const std::string& name, double& out) const override;
    bool setNumberProperty(const std::string& name, double value) override;

private:
    void build();
    void layout();
    std::shared_ptr<rt::TextField> makeCopy(std::uint32_t color, double shortSide);

    double _firstPhaseMs;
    double _percent = 0;
    double _gap;
    std::shared_ptr<rt::Quad> _backdrop, _mask;
    std::shared_ptr<rt::Sprite> _group;
    std::shared_ptr<rt::TextField> _white, _coloured;
    std::shared_ptr<MotivationTips> _tips;
    std::shared_ptr<rt::Tween> _tween;
    rt::ListenerId _resize = 0;
    rt::EventDispatcher* _resizeSource = nullptr;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
