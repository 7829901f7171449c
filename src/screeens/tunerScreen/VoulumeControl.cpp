/*
 * Two inputs meet in redraw: the handle sets the gate through setGate, which also passes it to the
 * microphone controller, and each analyzer block sets the level through changeRealDB. The level
 * becomes the bar's height, and comparing it with the gate gives the track's colour. The
 * constructor ends by setting both values, so the meter has a defined state before the first
 * block.
 */
#include "screeens/tunerScreen/VoulumeControl.hpp"

#include <algorithm>
#include <cmath>

#include "FlatButtonGpu.hpp"
#include "SigAnalyzerWorker.hpp"
#include "core/MainFacade.hpp"
#include "core/utils/MicController.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/tween/Tween.hpp"
#include "screeens/chords/SelectedButton.hpp"
#include "screeens/tunerScreen/TunerArt.hpp"
#include "view/DraggableButton.hpp"
#include "view/Sizes.hpp"

// _noise is constructed from _paneSpr, so _paneSpr must stay declared before it in the class.
VoulumeControl::VoulumeControl(rt::DisplayObjectContainer& parent, double w, double h)
    : _w(w), _h(h), _paneSpr(std::make_shared<rt::Sprite>()), _noise(_paneSpr) {
    const auto& sizes = MainFacade::instance().sizes;
    const double tab = sizes ? sizes->tabWidth : 60;
    calibrateBut = std::make_shared<FlatButtonGpu>(2 * w, 0.4 * w, "Calibrate", 0x454D32, nullptr, 1, false, "center");
    calibrateBut->addEventListener(SelectedButton::BUTTON_TRIGGERED, [this](rt::Event&) { _noise.show(); });

    _paneSpr->add<rt::Quad>(1, 1, 0x000000)->setAlpha(0.7);
    _paneSpr->setAlpha(0);
    // The pane is in the parent even while transparent, so it must not take touches.
    _paneSpr->setTouchable(false);
    parent.addChild(_paneSpr);

    const double trackW = tab / 15;
    _scaleBG = add<rt::Quad>(trackW, h, 0xFFFFFF);
    _scaleBG->setAlpha(0.99);
    _scaleBG->setX((w - trackW) / 2);
    auto flipped = add<rt::Sprite>();
    // Mirrored, with its origin at the track's foot, so that a growing scale raises the bar
    // instead of lowering it.
    flipped->setScaleY(-1);
    flipped->setPosition(_scaleBG->x(), h);
    // The bar only shows the level; touches go to the handle's track.
    flipped->setTouchable(false);
    // One unit high, so its vertical scale is its height.
    _scaleQuad = flipped->add<rt::Quad>(trackW, 1, 0xFFFFFF);

    const double handleW = 7 * trackW;
    auto art = iconButton("VolumeSlider2", handleW, 10 * handleW, 0x454D32);
    _volumeController = std::make_shared<DraggableButton>(art, rt::Rectangle{0, 0, 0, h}, rt::Point{0, 1});
    _volumeController->setX((w - art->width()) / 2);
    addChild(_volumeController);

    _volumeController->addEventListener(DraggableButton::POSITION_CHANGED, [this](rt::Event&) {
        // A handle halfway up gives a gate of 67.5.
        setGate(std::clamp(_volumeController->getPosition(), 0.0, 1.0) * MAX_DB);
    });
    auto& mic = MicController::inst();
    _levelListener = rt::ScopedListener(mic, mic.addEventListener(MicController::ANALYZER_DATA, [this](rt::Event& e) {
        if (const auto* level = rt::eventData<AnalyzerLevel>(e)) changeRealDB(level->DB);
    }));

    setGate(20);
    changeRealDB(0);
    // The handle works in fractions of the scale, so a gate of 20 puts it at about 0.148.
    _volumeController->setPosition(20 / MAX_DB);
}

VoulumeControl::~VoulumeControl() = default;

void VoulumeControl::setGate(double db) {
    _minDB = db;
    MicController::inst().setMinDB(db);
    redraw();
}

void VoulumeControl::changeRealDB(double db) {
    _realDB = db;
    redraw();
}

void VoulumeControl::resize(double w, double h) {
    _w = w;
    _h = h;
}

void VoulumeControl::redraw() {
    // Negative and NaN levels count as 0 and levels above 135 fill the track. A level of 27 gives
    // 0.2, or 60 units on a track 300 high.
    const double f = std::min(std::max(0.0, std::isnan(_realDB) ? 0.0 : _realDB) / MAX_DB, 1.0);
    auto& tw = rt::Tweener::main();
    // A new level can arrive within the 0.2 s, and two tweens would then pull at the same scale.
    tw.killTweensOf(_scaleQuad.get());
    tw.to(std::static_pointer_cast<rt::PropertyTarget>(_scaleQuad), 0.2, {{"scaleY", f * _scaleBG->quadHeight()}});
    // A level equal to the gate is still grey, and so is NaN, since its comparison is false.
    _scaleBG->setColor(_realDB > _minDB ? GREEN : GREY);
    _scaleBG->setAlpha(0.99);
}
