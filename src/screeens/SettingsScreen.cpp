/*
 * Builds the notation pickers and the privacy buttons once the screen's first transition in has
 * ended. build stacks them in a container that does not scroll sideways, and makePicker supplies
 * both pickers. A picked entry goes straight to the settings object, which is looked up again at
 * the time of the event. Until build has run there is no container, so draw tests the initialized
 * flag before sizing it.
 */
#include "screeens/SettingsScreen.hpp"

#include <algorithm>

#include "constants/Fonts.hpp"
#include "core/MainFacade.hpp"
#include "core/utils/MicController.hpp"
#include "google/IConsentWindow.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/controls/Layouts.hpp"
#include "runtime/controls/List.hpp"
#include "runtime/controls/Scroller.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/TextField.hpp"
#include "runtime/platform/Platform.hpp"
#include "view/MyPickerList.hpp"
#include "view/Sizes.hpp"
#include "view/getDPIScale.hpp"
#include "view/getNewSize.hpp"

SettingsScreen::SettingsScreen() {
    initClose();
    addEventListener(TRANSITION_IN_COMPLETE, [this](rt::Event&) {
        MicController::inst().setEnabled(false);
        // The event can come again for the same screen; the flag keeps a second one from adding a
        // second set of children.
        if (!initialized) build();
    });
}

// Returns a picker with `selected` already chosen. The caller adds its CHANGE listener afterwards,
// so this first selection is not written back to the settings.
std::shared_ptr<MyPickerList> SettingsScreen::makePicker(double w, const std::vector<std::string>& items,
                                                         const std::string& selected) {
    auto sizes = MainFacade::instance().sizes;
    double comboH = sizes ? sizes->comboH() : 23;
    double B = std::min(getDPIScale(), 2.0);
    auto picker = std::make_shared<MyPickerList>();
    picker->setWidth(w);
    picker->setDataProvider(rt::ListCollection::of(items));
    auto it = std::find(items.begin(), items.end(), selected);
    // A name that is not in the list gives -1, no selection, rather than the first entry.
    picker->setSelectedIndex(it == items.end() ? -1 : int(it - items.begin()), false);
    // The label is sized before scaling: with comboH = 23 and B = 2 the font is 11.5 and shows at
    // 23. Both setup lambdas copy comboH and B, as they can run after this method has returned.
    picker->buttonSetup = [comboH, B](rt::PushButton& b) {
        rt::TextFormat f;
        f.font = Fonts::SansSerif;
        f.size = 0.5 * comboH;
        f.color = 0x000000;
        b.setLabelFormat(f);
        b.horizontalAlign = "left";
        b.verticalAlign = "middle";
        b.paddingLeft = 12;
        b.setScaleX(B);
        b.setScaleY(B);
    };
    picker->listSetup = [comboH, B](rt::ListControl& list) {
        list.setItemRendererSetup([comboH, B](rt::Control& c) {
            // The picker's own height, before its button is scaled up.
            double rowH = comboH * B;
            c.setHeight(rowH);
            if (auto* b = dynamic_cast<rt::PushButton*>(&c)) {
                rt::TextFormat f;
                f.font = Fonts::SansSerif;
                // With comboH = 23 and B = 2 a row is 46 high and its font 16.1. Rows are not
                // scaled, so B has to be part of rowH.
                f.size = 0.35 * rowH;
                f.color = 0x000000;
                f.letterSpacing = -1;
                b->setLabelFormat(f);
                rt::TextFormat sel = f;
                sel.color = 0x3A5E00;
                b->setLabelFormat(rt::ButtonState::SelectedUp, sel);
                b->setLabelFormat(rt::ButtonState::SelectedDown, sel);
                b->setLabelFormat(rt::ButtonState::SelectedHover, sel);
                b->horizontalAlign = "left";
                b->paddingLeft = 10;
            }
        });
    };
    // build reads the picker's actualHeight to size the spacers, so its layout has to be done by
    // then.
    picker->validate();
    return picker;
}

// Without settings the pickers are empty; without sizes the tab width falls back to 60 and
// minLength to 0.
void SettingsScreen::build() {
    initialized = true;
    auto& facade = MainFacade::instance();
    auto settings = facade.settings;
    double T = facade.sizes ? facade.sizes->tabWidth : 60;
    double minLength = facade.sizes ? facade.sizes->minLength() : 0;

    _container = std::make_shared<rt::ScrollContainer>();
    auto layout = std::make_shared<rt::VerticalLayout>();
    layout->horizontalAlign = "left";
    layout->paddingLeft = T / 4;
    layout->paddingTop = T / 4;
    layout->gap = T / 8;
    _container->setLayout(layout);
    _container->horizontalScrollPolicy = rt::Scroller::Policy::Off;
    _container->setWidth(actualWidth());
    addChild(_container);

    rt::TextFormat titleFmt;
    titleFmt.font = Fonts::ROBOTO_MED_FONT_1.empty() ? "Roboto Medium" : Fonts::ROBOTO_MED_FONT_1;
    // With T = 60 the title row is 24 high and its font 15.6.
    titleFmt.size = 0.65 * 0.4 * T;
    titleFmt.color = 0xFFFFFF;
    titleFmt.verticalAlign = "center";
    _container->addItem(std::make_shared<rt::TextField>(actualWidth(), 0.4 * T, "Notation", titleFmt));

    double w = std::min(minLength * 0.8, getNewSize(280));
    static const std::vector<std::string> none;
    _letters =
        makePicker(w, settings ? settings->notationList1 : none, settings ? settings->guitarNotationLetters() : "");
    _letters->addEventListener(rt::ControlEvent::CHANGE, [this](rt::Event&) {
        auto s = MainFacade::instance().settings;
        // The pointer form of any_cast gives null instead of throwing when the selected item holds
        // no string, and the setting then stays as it is.
        if (auto* v = std::any_cast<std::string>(&_letters->selectedItem()); s && v) s->setGuitarNotationLetters(*v);
    });
    _container->addItem(_letters);
    _bends = makePicker(w, settings ? settings->notationList2 : none, settings ? settings->guitarNotationBends() : "");
    _bends->addEventListener(rt::ControlEvent::CHANGE, [this](rt::Event&) {
        auto s = MainFacade::instance().settings;
        if (auto* v = std::any_cast<std::string>(&_bends->selectedItem()); s && v) s->setGuitarNotationBends(*v);
    });
    _container->addItem(_bends);

    double ph = _letters->actualHeight();
    // Two invisible quads push the privacy buttons down: with ph = 40 each is 20 high, and the
    // layout's gaps come on top. The minimum of 1 keeps them from having no size when ph is 0.
    for (int i = 0; i < 2; ++i) {
        auto spacer = std::make_shared<rt::Quad>(std::max(1.0, ph), std::max(1.0, ph / 2), 0);
        spacer->setAlpha(0);
        spacer->setTouchable(false);
        _container->addItem(spacer);
    }

    // With w = 256 and getNewSize(130) = 130, W is 169 and the buttons are 30.42 high.
    double W = 1.3 * std::min(0.6 * w, getNewSize(130));
    _policy = std::make_shared<FlatButtonGpu>(W, 0.18 * W, "Privacy Policy", 0xFFFFFF, nullptr, 0, true, "left");
    _policy->addEventListener(rt::Button::TRIGGERED, [](rt::Event&) {
        if (auto s = MainFacade::instance().settings) rt::Platform::openURL(s->appPrivacy);
    });
    _container->addItem(_policy);
    _control = std::make_shared<FlatButtonGpu>(W, 0.18 * W, "Privacy Control", 0xFFFFFF, nullptr, 0, true, "left");
    _control->addEventListener(rt::Button::TRIGGERED, [](rt::Event&) {
        if (auto& consent = MainFacade::instance().consentWindow) consent->requestConscentWindow([] {}, true);
    });
    _container->addItem(_control);
    // build runs from an event, not from draw, so the container gets its height here instead of at
    // the next draw.
    _container->setSize(actualWidth(), actualHeight());
}

void SettingsScreen::draw() {
    BaseScreen::draw();
    if (initialized) _container->setSize(actualWidth(), actualHeight());
}
