/*
 * Gives screens a shared fade-in, back key handling and close button placement. The constructor
 * hooks the navigator's transition notices: the fade begins at the start, the key listener lives
 * from the end of the way in to the end of the way out. Both draw and invalidate place the button
 * again.
 */
#include "screeens/BaseScreen.hpp"

#include "core/MainFacade.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/tween/Tween.hpp"

BaseScreen::BaseScreen() {
    addEventListener(TRANSITION_IN_COMPLETE, [this](rt::Event&) {
        if (auto ns = MainFacade::instance().nativeStage())
            _keyListener = rt::ScopedListener(
                *ns, ns->addEventListener(rt::KeyboardEvent::KEY_DOWN, [this](rt::Event& e) { onKey(e); }));
    });
    addEventListener(TRANSITION_OUT_COMPLETE, [this](rt::Event&) { _keyListener.reset(); });
    addEventListener(TRANSITION_IN_START, [this](rt::Event&) {
        setAlpha(0.2);
        auto& tw = rt::Tweener::main();
        // A fade left from an earlier showing would compete with the new one for alpha.
        tw.killTweensOf(this);
        rt::TweenOptions o;
        o.delay = 0.01;
        o.ease = rt::ease::inCubic;
        tw.to(std::static_pointer_cast<rt::PropertyTarget>(sharedFromThis()), 0.35, {{"alpha", 1.0}}, o);
    });
    if (auto ns = MainFacade::instance().nativeStage()) {
        std::weak_ptr<void> owner = _lifeToken;
        ns->addEventListener(rt::NativeStage::DEACTIVATE, [this](rt::Event& e) { onDeactivate(e); }, 1999, owner);
        ns->addEventListener(rt::NativeStage::ACTIVATE, [this](rt::Event& e) { onActivate(e); }, 1999, owner);
    }
}

BaseScreen::~BaseScreen() = default;

void BaseScreen::draw() {
    rt::NavigatorScreen::draw();
    placeClose();
}

void BaseScreen::invalidate(std::uint32_t flags) {
    rt::NavigatorScreen::invalidate(flags);
    placeClose();
}

// Does nothing until a subclass has made btnClose. The stage width stands in before layout: at
// width 360, a 60 wide button gets inset 10 and sits at 290, 10.
void BaseScreen::placeClose() {
    if (!btnClose) return;
    double w = actualWidth() > 0 ? actualWidth() : stage() ? stage()->stageWidth() : 0;
    double inset = btnClose->width() / 6;
    btnClose->setPosition(w - btnClose->width() - inset, inset);
    addChild(btnClose);  // on top of the other children
}

void BaseScreen::closeScreen() {
    if (auto& nav = MainFacade::instance().navigator()) nav->showScreen(HOME_SCREEN);
}

// With isCloseVisible false the key is still swallowed but the screen stays; with overrideBack
// false the event passes on untouched.
void BaseScreen::onKey(rt::Event& e) {
    auto& key = static_cast<rt::KeyboardEvent&>(e);
    if (!overrideBack) return;
    if (key.keyCode() != rt::Keyboard::BACK && key.keyCode() != rt::Keyboard::LEFT) return;
    // The system must not leave the app, and later handlers must not see the key.
    e.preventDefault();
    e.stopImmediatePropagation();
    if (isCloseVisible) closeScreen();
}
