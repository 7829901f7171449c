// The cents bar: 41 thin cells between "-50c" and "+50c". The cells from the centre to
// the deviation light in a colour from green (in tune) through yellow to red.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/model/FoundNoteVO.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"

namespace rt {
class Quad;
}
class MLabel;

class HZView : public rt::Sprite {
public:
    static constexpr int Q_NUMBER = 41;
    static constexpr std::uint32_t Q_DEAF_CLR = 0x52504E;

    // A width that is not a positive number takes getNewSize(120).
    explicit HZView(double width = 0);

    // Builds the cells and labels, once.
    void initChildren();
    // Tweens the bar to a detection; nothing, or the frequency shown already, is ignored.
    void update(const FoundNoteVO* found);

    double devVal() const { return _devVal; }
    void setDevVal(double v);

    double w() const { return _width; }
    double contW() const;
    double contH() const;

    const std::vector<std::shared_ptr<rt::Quad>>& cells() const { return _cells; }
    const std::shared_ptr<rt::Sprite>& qContainer() const { return _qContainer; }

    bool getNumberProperty(const std::string& name, double& out) const override;
    bool setNumberProperty(const std::string& name, double value) override;

private:
    double _width;
    std::shared_ptr<rt::Sprite> _qContainer = std::make_shared<rt::Sprite>();
    std::vector<std::shared_ptr<rt::Quad>> _cells;
    std::shared_ptr<MLabel> _minLabel, _maxLabel;
    double _devVal = 0;
    std::uint32_t _color = 0;
    // The number of cells lit beside the centre with the colour, signed; the colour alone
    // is the same for v and -v.
    int _step = 0;
    bool _lit = false;
    double foundNote_freq = 0;
    double foundNote_proximity = -2;
};
