/*
 * Runs an endless cycle in which show() and fadeOut() start each other from the completion of
 * their tweens. The cycle ends when dispose() kills the tweens and sets a flag that both callbacks
 * and show() test, so a disposed object cannot be started again.
 */
#include "main/MotivationTips.hpp"

#include <cmath>

#include "constants/Fonts.hpp"
#include "model/AppTexts.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/display/TextField.hpp"
#include "runtime/tween/Tween.hpp"
#include "view/getNewSize.hpp"

MotivationTips::MotivationTips(double w, double h) {
    rt::TextFormat fmt;
    fmt.font = Fonts::ROBOTO_MED_FONT_1.empty() ? "Roboto Medium" : Fonts::ROBOTO_MED_FONT_1;
    fmt.size = getNewSize(18);
    fmt.color = 0xFFFFFF;
    fmt.align = "center";
    _field = add<rt::TextField>(w, h, "", fmt);
    _field->setMultiline(true);
    _field->setWordWrap(true);
    _field->setAutoSize(rt::TextField::AutoSize::Vertical);
    _field->setTouchable(false);
    _field->setAlpha(0);
}

MotivationTips::~MotivationTips() {
    // The tweens target the field, not this object, so they are ended by the field's address.
    rt::Tweener::main().killTweensOf(_field.get());
}

void MotivationTips::startShowing() {
    show();
}

void MotivationTips::show() {
    if (_disposed) return;
    _field->setAlpha(0);
    // Keys are counted from 1: a random value of 0.256 gives 25.6, then 25, then key "26". A key
    // without a tip shows empty text and the cycle goes on.
    int k = int(std::floor(rt::Loop::main().random() * 100)) + 1;
    _key = std::to_string(k);
    const auto& tips = AppTexts::inst().tips;
    auto it = tips.find(_key);
    _field->setText(it == tips.end() ? std::string() : it->second);
    std::weak_ptr<MotivationTips> self = std::static_pointer_cast<MotivationTips>(sharedFromThis());
    rt::TweenOptions in;
    in.onComplete = [self] {
        if (auto s = self.lock(); s && !s->_disposed) s->fadeOut();
    };
    rt::Tweener::main().to(_field, 0.5, {{"alpha", 1}}, in);
}

void MotivationTips::fadeOut() {
    std::weak_ptr<MotivationTips> self = std::static_pointer_cast<MotivationTips>(sharedFromThis());
    rt::TweenOptions out;
    // The delay is the time the tip stays readable; with both fades a full turn takes 0.5 + 3 +
    // 0.5 = 4 s.
    out.delay = NEXT_DELAY_S;
    out.onComplete = [self] {
        if (auto s = self.lock(); s && !s->_disposed) s->show();
    };
    rt::Tweener::main().to(_field, 0.5, {{"alpha", 0}}, out);
}

void MotivationTips::dispose() {
    rt::Tweener::main().killTweensOf(_field.get());
    _disposed = true;
}
