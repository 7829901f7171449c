/*
 * Builds the text object for one text element of a clip. install registers a factory with the
 * animation player. Each object multiplies its box, font size and pivot by one scale, which
 * pivotMatrix later reports together with the live pivot.
 */
#include "view/AnimTextField.hpp"

#include <cmath>

namespace {
// Infinities become 1 as well as NaN; zero and negative values pass unchanged.
double orOne(double v) { return std::isfinite(v) ? v : 1; }

rt::TextFormat formatOf(const rt::AnimTextElement& d, double scale) {
    rt::TextFormat f;
    f.font = d.font;
    f.size = d.size * scale;
    // Keeps the low 24 bits: 0xFF112233 becomes 0x112233.
    f.color = d.color & 0xFFFFFF;
    f.align = d.align;
    return f;
}
}  // namespace

AnimTextField::AnimTextField(const rt::AnimTextElement& d, double scale, double contentScale)
    : rt::TextField(std::isfinite(d.width) ? d.width * orOne(scale) : 100,
                    std::isfinite(d.height) ? d.height * orOne(scale) : 100, d.text, formatOf(d, orOne(scale))) {
    scale = orOne(scale);
    (void)orOne(contentScale);  // text is drawn at the scale it is shown at
    _pivotMatrix = rt::Matrix::scaling(scale, scale);
    // A pivot of 10 at scale 2 lands at 20, in step with the scaled box.
    _pivotMatrix.tx = d.pivotX * scale;
    _pivotMatrix.ty = d.pivotY * scale;
    setPivotX(_pivotMatrix.tx);
    setPivotY(_pivotMatrix.ty);
    setTouchable(false);
}

void AnimTextField::install() {
    rt::AnimBundle::setTextFactory([](const rt::AnimTextElement& t, double scale, double contentScale) {
        return std::static_pointer_cast<rt::DisplayObject>(std::make_shared<AnimTextField>(t, scale, contentScale));
    });
}

rt::Matrix AnimTextField::pivotMatrix() const {
    rt::Matrix m = _pivotMatrix;
    m.tx = pivotX();
    m.ty = pivotY();
    return m;
}
