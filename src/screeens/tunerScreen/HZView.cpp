/*
 * Builds a row of cells that is tallest in the middle and lights it from the centre towards a
 * deviation. update filters detections and starts a tween on the property "devVal"; the tween
 * reaches the view by name through the two number property methods, and setDevVal recolours the
 * cells at each step.
 */
#include "screeens/tunerScreen/HZView.hpp"

#include <algorithm>
#include <cmath>

#include "constants/Fonts.hpp"
#include "core/MainFacade.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/tween/Tween.hpp"
#include "view/MLabel.hpp"
#include "view/Sizes.hpp"
#include "view/ViewUtils.hpp"
#include "view/getNewSize.hpp"

namespace {

double tabWidth() {
    const auto& sizes = MainFacade::instance().sizes;
    return sizes ? sizes->tabWidth : 60;
}

}  // namespace

HZView::HZView(double width) : _width(std::isfinite(width) && width > 0 ? width : getNewSize(120)) {}

void HZView::initChildren() {
    if (!_cells.empty()) return;
    const double B = std::max(getNewSize(10), tabWidth() / 5);
    const double c = 0.2 * B;
    // One gap more than lies between the cells and its two ends would need is not added: with B =
    // 12 and a width of 308.4, cells are 2.4 wide and gaps (308.4 - 98.4) / 42 = 5.
    const double g = (_width - Q_NUMBER * c) / (Q_NUMBER + 1);
    for (int i = 0; i < Q_NUMBER; ++i) {
        // f is 1 at the centre cell 20, about 0.26 at cell 10 and nearly 0 at the ends. The same
        // 10 * f lengthens a cell and lifts it, so the lower edges stay level at B.
        const double f = std::pow((20.5 - std::abs(i - 20)) / 20.5, 2);
        auto cell = std::make_shared<rt::Quad>(c, B + 10 * f, Q_DEAF_CLR);
        cell->setPosition(i * (c + g), -10 * f);
        _qContainer->addChild(cell);
        _cells.push_back(cell);
    }
    addChild(_qContainer);

    rt::TextFormat f;
    f.font = Fonts::DIGIT;
    f.size = 1.5 * B;
    f.color = 0xFFFFFF;
    _minLabel = std::make_shared<MLabel>("-50c");
    _maxLabel = std::make_shared<MLabel>("+50c");
    for (auto* l : {&_minLabel, &_maxLabel}) {
        (*l)->setTextFormat(f);
        (*l)->validate();
        (*l)->setY(B);
        addChild(*l);
    }
    _maxLabel->setX(_width - std::max(_maxLabel->width(), 3 * B));
}

double HZView::contW() const {
    return _qContainer->width();
}
double HZView::contH() const {
    return _qContainer->height();
}

void HZView::update(const FoundNoteVO* found) {
    if (!found) return;
    if (found->freq() == foundNote_freq) return;
    // Stored before the range check, so an out-of-range frequency that repeats is skipped too.
    foundNote_freq = found->freq();
    const double p = found->proximity();
    foundNote_proximity = p;
    setAlpha(p <= -1 ? 0.4 : 1);
    // Out of range the bar is dimmed but keeps its last deviation.
    if (p <= -1) return;
    // The tween takes a shared pointer, so the view must itself be owned by one.
    rt::Tweener::main().to(std::static_pointer_cast<rt::PropertyTarget>(sharedFromThis()), 0.4, {{"devVal", p}});
}

void HZView::setDevVal(double v) {
    _devVal = v;
    const std::uint32_t color = ViewUtils::getColorByPercent(1 - std::abs(v));
    // Rounds to the nearest cell: 0.33 gives 7 and lights cells 20 to 27, -0.5 gives -10 and
    // lights 10 to 20. The centre cell is lit in either case.
    const int k = int(std::floor(20 * v + 0.5));
    if (_lit && color == _color && k == _step) return;
    const int lo = std::min(20, 20 + k), hi = std::max(20, 20 + k);
    for (int i = 0; i < int(_cells.size()); ++i) _cells[i]->setColor(i >= lo && i <= hi ? color : Q_DEAF_CLR);
    _color = color;
    _step = k;
    _lit = true;
}

bool HZView::getNumberProperty(const std::string& name, double& out) const {
    if (name == "devVal") {
        out = _devVal;
        return true;
    }
    return rt::Sprite::getNumberProperty(name, out);
}

bool HZView::setNumberProperty(const std::string& name, double value) {
    if (name == "devVal") {
        setDevVal(value);
        return true;
    }
    return rt::Sprite::setNumberProperty(name, value);
}
