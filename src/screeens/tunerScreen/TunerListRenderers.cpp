/*
 * Draws the rows of the instrument and tuning lists. The base class keeps the background, the
 * divider and the touch state; its draw() gets the row height from the subclass's layoutTexts()
 * and fits the rest to it. Each subclass's commitData() reads the item from a std::any and fills
 * the texts. titleRow() turns a row into a heading, with its own divider and no reaction to
 * touches.
 */
#include "screeens/tunerScreen/TunerListRenderers.hpp"

#include "ColorConst.hpp"
#include "constants/Fonts.hpp"
#include "core/MainFacade.hpp"
#include "model/BaseInstrument.hpp"
#include "model/TuningVO.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/TextField.hpp"
#include "view/Sizes.hpp"
#include "view/TextUtils.hpp"
#include "view/getNewSize.hpp"

TunerListRenderer::TunerListRenderer() {
    _bg = add<rt::Quad>(1, 1, NORMAL);
    _divider = add<rt::Quad>(1, 1, 0x424A49);
    _divider->setTouchable(false);
    addEventListener(rt::TouchEvent::TOUCH, [this](rt::Event& ev) {
        auto& e = static_cast<rt::TouchEvent&>(ev);
        const bool was = _pressed, wasHover = _hover;
        if (e.getTouch(*this, rt::TouchPhase::Began)) _pressed = true;
        if (e.getTouch(*this, rt::TouchPhase::Ended)) _pressed = false;
        // Read anew at each touch event, so it clears with the first event that has no hovering
        // touch, while _pressed holds from Began until Ended.
        _hover = e.getTouch(*this, rt::TouchPhase::Hover) != nullptr;
        if (was != _pressed || wasHover != _hover) _bg->setColor(backgroundColor());
    });
}

double TunerListRenderer::tab() const {
    const auto& s = MainFacade::instance().sizes;
    return s ? s->tabWidth : 60;
}

// The first match wins: a title row stays NORMAL whatever its state, and a selected row keeps
// SELECTED while pressed or hovered.
std::uint32_t TunerListRenderer::backgroundColor() const {
    if (titleRow()) return NORMAL;
    if (isSelected()) return SELECTED;
    if (_pressed) return PRESSED;
    if (_hover) return HOVER;
    return NORMAL;
}

std::shared_ptr<rt::TextField> TunerListRenderer::addText(const std::string& font, double size, std::uint32_t color) {
    rt::TextFormat f;
    f.font = font;
    f.size = size;
    f.color = color;
    f.verticalAlign = "center";
    // The 10 x 10 box is a placeholder; layoutTexts() sets the real size at each draw().
    auto t = add<rt::TextField>(10, 10, "", f);
    t->setTouchable(false);
    return t;
}

void TunerListRenderer::draw() {
    rt::LayoutGroupListItemRenderer::draw();
    const double w = needsWidth() ? 10 * tab() : explicitWidth();
    // Comes first because the divider and the background are both placed from the height it
    // returns.
    const double h = layoutTexts(w);
    const double thick = titleRow() ? getNewSize(2) : getNewSize(1);
    _divider->setColor(titleRow() ? 0x005499 : 0x424A49);
    _divider->setAlpha(titleRow() ? 0.66 : 0.3);
    _divider->setSize(w, thick);
    // With h = 100 and a thickness of 2, the background covers 0 to 96, the divider 96 to 98, and
    // the last 2 stay empty.
    _divider->setY(h - 2 * thick);
    _bg->setSize(w, h - 2 * thick);
    // The texts and the divider never take touches, so this leaves a title row with nothing to
    // tap.
    _bg->setTouchable(!titleRow());
    _bg->setColor(backgroundColor());
    saveMeasurements(w, h);
}

ListInstrItemRenderer::ListInstrItemRenderer() {
    _text = addText(Fonts::Verdana, 0.2 * tab(), ColorConst::inst().TEXT_LIST_COLOR);
}

void ListInstrItemRenderer::commitData() {
    // The pointer form of any_cast gives null instead of throwing when the item is missing or of
    // another type; such a row, like a title-only one, is left blank.
    const auto* inst = std::any_cast<std::shared_ptr<BaseInstrument>>(&data());
    _text->setText(inst && *inst && !(*inst)->isTitleOnly ? TextUtils::cropText((*inst)->name, 36) : "");
    invalidate(rt::Invalidation::DATA);
}

double ListInstrItemRenderer::layoutTexts(double width) {
    const double inset = 0.1 * tab();
    _text->setSize(width - 2 * inset, tab());
    _text->setPosition(inset, 0);
    return tab();
}

ListTuningItemRenderer::ListTuningItemRenderer() {
    _title = addText(Fonts::ROBOTO_MED_FONT_1, 0.18 * tab(), ColorConst::inst().TEXT_LIST_TITLE_COLOR);
    _notes = addText(Fonts::SansSerif, 0.2 * tab(), ColorConst::inst().TEXT_LIST_COLOR);
}

bool ListTuningItemRenderer::titleRow() const {
    const auto* t = std::any_cast<std::shared_ptr<TuningVO>>(&data());
    return t && *t && (*t)->isTitleOnly;
}

void ListTuningItemRenderer::commitData() {
    const auto* t = std::any_cast<std::shared_ptr<TuningVO>>(&data());
    if (!t || !*t) return;
    auto f = _title->format();
    // Both branches set the same properties, visibility included, so a row that changes between
    // heading and tuning keeps nothing of its former look.
    if ((*t)->isTitleOnly) {
        f.size = 0.2 * tab();
        f.color = ColorConst::inst().TEXT_LIST_COLOR;
        _title->setText((*t)->name);
        _notes->setText("");
        _notes->setVisible(false);
    } else {
        f.size = 0.18 * tab();
        f.color = ColorConst::inst().TEXT_LIST_TITLE_COLOR;
        _title->setText(TextUtils::cropText((*t)->name, 27));
        _notes->setText(TextUtils::cropText((*t)->getListName(), 36));
        _notes->setVisible(true);
    }
    _title->setFormat(f);
    invalidate(rt::Invalidation::DATA);
}

double ListTuningItemRenderer::layoutTexts(double width) {
    const double inset = 0.1 * tab(), line = 0.4 * tab();
    _title->setSize(width - 2 * inset, titleRow() ? 2 * line : line);
    _title->setPosition(inset, 0);
    _notes->setSize(width - 2 * inset, line);
    _notes->setPosition(inset, line);
    // Adds the two divider thicknesses that draw() takes off again, so the background is exactly
    // two lines high: 48 for a tab of 60.
    return 2 * line + 2 * getNewSize(titleRow() ? 2 : 1);
}
