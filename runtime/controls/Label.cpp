/*
 * Shows one text through a child TextField: the setters only store a changed value and mark the
 * control invalid, and draw() later copies text, format and wrapping to the field and measures it.
 */
#include "runtime/controls/Label.hpp"

#include <cmath>

#include "runtime/controls/Theme.hpp"

namespace rt {

Label::Label(std::string text) : text_(std::move(text)) {
    field_ = std::make_shared<TextField>(10, 10);
    field_->setTouchable(false);
    addChild(field_);
    if (auto* t = Theme::current()) t->styleLabel(*this);
}

void Label::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    invalidate(Invalidation::DATA);
}

void Label::setTextFormat(const TextFormat& f) {
    if (f == format_) return;
    format_ = f;
    invalidate(Invalidation::STYLES);
}

void Label::setDisabledTextFormat(const TextFormat& f) {
    if (disabledFormat_ && *disabledFormat_ == f) return;
    disabledFormat_ = f;
    invalidate(Invalidation::STYLES);
}

void Label::setWordWrap(bool w) {
    if (w == wordWrap_) return;
    wordWrap_ = w;
    invalidate(Invalidation::STYLES);
}

void Label::draw() {
    const TextFormat& f = (!isEnabled() && disabledFormat_) ? *disabledFormat_ : format_;
    if (!(field_->format() == f)) field_->setFormat(f);
    if (field_->text() != text_) field_->setText(text_);
    // Wrapping needs a given width; without one the width follows the text instead.
    field_->setWordWrap(wordWrap_ && !needsWidth());
    double pad = 2 * TextField::GUTTER;
    double w = needsWidth() ? std::ceil(field_->textWidth() + pad) : explicitWidth();
    // The width goes in before textHeight() is read below, since wrapping to it decides the number
    // of lines.
    field_->setSize(std::max(w, 1.0), std::max(field_->boxHeight(), 1.0));
    double h = needsHeight() ? std::ceil(field_->textHeight() + pad) : explicitHeight();
    // An empty label still takes one line's height: size 20 gives 24 plus pad, rounded up.
    if (text_.empty() && needsHeight()) h = std::ceil(f.size * 1.2 + pad);
    saveMeasurements(w, h);
    field_->setSize(std::max(actualWidth(), 1.0), std::max(actualHeight(), 1.0));
}

}  // namespace rt
