/*
 * Switches the shared MicController into noise recording for a fixed time and hides the pane at
 * the end. capture() does not call show(), so a caller that wants the pane seen during the
 * recording calls show() first.
 */
#include "screeens/tunerScreen/NoiseCapture.hpp"

#include "core/utils/MicController.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"
#include "runtime/tween/Tween.hpp"

void NoiseCapture::show() {
    // A fade of an earlier capture must not take the pane away again.
    rt::Tweener::main().killTweensOf(_pane.get());
    if (auto* parent = _pane->parent()) parent->addChild(_pane);
    _pane->setTouchable(true);
    _pane->setAlpha(1);
}

void NoiseCapture::capture() {
    MicController::inst().setRecordNoise(true);
    auto& loop = rt::Loop::main();
    loop.cancel(_timer);
    // The callback holds the pane weakly and captures no `this`; the microphone is switched before
    // the pane is looked up, so that part needs neither of them alive.
    _timer = loop.setTimeout(RECORD_MS, [weakPane = std::weak_ptr<rt::Sprite>(_pane)] {
        auto& mic = MicController::inst();
        mic.setRecordNoise(false);
        mic.setNoiseCancel(true);
        auto pane = weakPane.lock();
        if (!pane) return;
        pane->setTouchable(false);
        rt::TweenOptions o;
        o.ease = rt::ease::linear;
        rt::Tweener::main().to(std::static_pointer_cast<rt::PropertyTarget>(pane), FADE_S, {{"alpha", 0}}, o);
    });
}

bool NoiseCapture::isRecording() const {
    return rt::Loop::main().isPending(_timer);
}
