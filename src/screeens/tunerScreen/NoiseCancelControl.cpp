/*
 * Pairs a noise reduction button with a dark pane holding a Start button; the first calls show on
 * the noise object, the second calls capture.
 */
#include "screeens/tunerScreen/NoiseCancelControl.hpp"

#include "FlatButtonGpu.hpp"
#include "core/MainFacade.hpp"
#include "runtime/anim/AnimBundle.hpp"
#include "runtime/display/Quad.hpp"
#include "screeens/chords/SelectedButton.hpp"
#include "view/Sizes.hpp"

// _noise is constructed from _pane, so _pane must stay declared before it in the class. The pane
// goes into the parent rather than this control, which lets it cover the parent's area, and it
// begins invisible and untouchable.
NoiseCancelControl::NoiseCancelControl(rt::DisplayObjectContainer& parent)
    : _tab(MainFacade::instance().sizes ? MainFacade::instance().sizes->tabWidth : 60),
      _pane(std::make_shared<rt::Sprite>()),
      _noise(_pane) {
    const auto& bundle = MainFacade::instance().animBundle;
    _button = std::make_shared<SelectedButton>(1.5 * _tab, bundle ? bundle->createClip("NoiceCancelButton") : nullptr,
                                               "Noise reduction");
    addChild(_button);

    _paneBg = _pane->add<rt::Quad>(1, 1, 0x000000);
    _paneBg->setAlpha(0.7);
    _start = std::make_shared<FlatButtonGpu>(1.75 * _tab, 0.35 * _tab, "Start", 0x454D32, nullptr, 1, false, "center");
    _pane->addChild(_start);
    _pane->setAlpha(0);
    _pane->setTouchable(false);
    parent.addChild(_pane);

    _button->addEventListener(SelectedButton::BUTTON_TRIGGERED, [this](rt::Event&) { _noise.show(); });
    _start->addEventListener(rt::Button::TRIGGERED, [this](rt::Event&) { _noise.capture(); });
}

// The pane's background is 1 x 1 until this runs; Start sits centred on the bottom edge.
void NoiseCancelControl::resize(double w, double h) {
    _button->setPosition(_tab / 6, 0.66 * _tab);
    _paneBg->setSize(w, h);
    _start->setPosition((w - _start->width()) / 2, h - _start->height());
}
