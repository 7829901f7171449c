/*
 * Builds the home screen's two rows of icon buttons and the share button, and sends each tap to
 * the navigator. Nothing is created until the first transition in has completed; later showings
 * only turn the microphone off again. Each button is made from two drawn looks, resting and
 * pressed. The draw hook then keeps the scrolling column and its rows at the screen's size.
 */
#include "screeens/IconsScreen.hpp"

#include "constants/Fonts.hpp"
#include "core/MainFacade.hpp"
#include "core/utils/MicController.hpp"
#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/controls/Layouts.hpp"
#include "runtime/controls/Scroller.hpp"
#include "runtime/display/TextField.hpp"
#include "screeens/chords/ShareButton.hpp"
#include "view/Sizes.hpp"
#include "view/ViewUtils.hpp"

namespace {

// Draws one state of a button in a cell of width T. For T 60 the icon is 42 wide at 9, 9, and the
// label is 20.4 high with a font of 10.2.
std::shared_ptr<rt::DisplayObject> look(double T, const std::string& label, const std::string& icon, bool down) {
    double L = 0.34 * T, I = 0.7 * T;
    auto sprite = std::make_shared<rt::Sprite>();
    // Where a square icon would end, 51 for T 60; the label goes here if the icon resource is not
    // found.
    double iconBottom = (T - I) / 2 + I;
    if (auto art = rt::resources::icon(icon)) {
        // Scaled by width alone, so a tall icon reaches lower and the label moves down with it.
        // The floor of 1 prevents a division by zero.
        double k = I / std::max(1.0, art->width());
        art->setScale(k);
        art->setPosition((T - I) / 2, (T - I) / 2);
        art->setFilter(down ? ViewUtils::getColorfilterF(10, 171, 196) : ViewUtils::getColorfilterF(255, 255, 255));
        iconBottom = art->y() + art->height();
        sprite->addChild(art);
    }
    rt::TextFormat fmt;
    const std::string& font = down ? Fonts::ROBOTO_MED_FONT_2 : Fonts::ROBOTO_MED_FONT_1;
    fmt.font = font.empty() ? "Roboto Medium" : font;
    fmt.size = 0.5 * L;
    fmt.color = 0xFFFFFF;
    fmt.align = "center";
    auto text = sprite->add<rt::TextField>(T, L, label, fmt);
    text->setY(iconBottom);
    return sprite;
}

void rowLayout(rt::ScrollContainer& row, double T) {
    auto layout = std::make_shared<rt::HorizontalLayout>();
    layout->horizontalAlign = "center";
    layout->paddingTop = T / 4;
    layout->gap = T * 0.66;
    row.setLayout(layout);
}

}  // namespace

std::shared_ptr<FlatButtonGpu> IconsScreen::makeIconButton(double T, const std::string& label,
                                                           const std::string& icon) {
    auto up = look(T, label, icon, false);
    auto down = look(T, label, icon, true);
    auto art = std::make_shared<rt::SimpleButton>(up, up, down, down);
    rt::Rectangle b = up->getBounds(up.get());
    // Adding the offset to the width and height measures from the origin to the far edge, so any
    // margin left of or above the artwork stays part of the button.
    return std::make_shared<FlatButtonGpu>(b.x + b.width, b.y + b.height, label, 0, art);
}

IconsScreen::IconsScreen() {
    // Makes BaseScreen::onKey return before it consumes the back key.
    overrideBack = false;
    addEventListener(TRANSITION_IN_COMPLETE, [this](rt::Event&) {
        MicController::inst().setEnabled(false);
        if (!initialized) build();
    });
}

void IconsScreen::build() {
    // Also tells draw that the containers exist.
    initialized = true;
    auto sizes = MainFacade::instance().sizes;
    // One unit sets all spacing: with the fallback of 60, the padding is 15, the gaps 39.6 and the
    // share button 21 at 30, 30.
    double T = sizes ? sizes->tabWidth : 60;

    _vertical = std::make_shared<rt::ScrollContainer>();
    auto vl = std::make_shared<rt::VerticalLayout>();
    vl->horizontalAlign = "center";
    vl->verticalAlign = "middle";
    vl->paddingTop = T / 4;
    vl->gap = T * 0.66;
    _vertical->setLayout(vl);
    _vertical->setSize(actualWidth(), actualHeight());
    addChild(_vertical);

    _share = std::make_shared<ShareButton>(T * 0.35);
    _share->setPosition(T * 0.5, T * 0.5);
    addChild(_share);

    _top = std::make_shared<rt::ScrollContainer>();
    _bottom = std::make_shared<rt::ScrollContainer>();
    for (auto& row : {_top, _bottom}) {
        rowLayout(*row, T);
        row->setWidth(actualWidth());
        _vertical->addItem(row);
    }
    // The first string is both the caption and the id passed to showScreen, so it must match an id
    // in the table of appScreens; rewording a caption would break its button.
    const std::pair<const char*, const char*> top[] = {{"Metronome", "metronomeIcon"}, {"Settings", "seittingsIcon"}};
    const std::pair<const char*, const char*> bottom[] = {{"Tuner", "TunerIcon"}, {"Chords", "chordsicon"}};
    auto addButtons = [&](rt::ScrollContainer& row, const auto& list) {
        for (const auto& [label, icon] : list) {
            auto b = makeIconButton(T, label, icon);
            // The id is copied into a string owned by the handler, which outlives this loop.
            b->addEventListener(rt::Button::TRIGGERED, [id = std::string(label)](rt::Event&) {
                if (auto& nav = MainFacade::instance().navigator()) nav->showScreen(id);
            });
            row.addItem(b);
            _buttons.push_back(b);
        }
    };
    addButtons(*_top, top);
    addButtons(*_bottom, bottom);
    // Share on top of the rows.
    setChildIndex(_share.get(), numChildren() - 1);
}

void IconsScreen::draw() {
    BaseScreen::draw();
    // The base may draw before the first showing is complete, when the containers are still null.
    if (!initialized) return;
    _vertical->setSize(actualWidth(), actualHeight());
    _top->setWidth(actualWidth());
    _bottom->setWidth(actualWidth());
}
