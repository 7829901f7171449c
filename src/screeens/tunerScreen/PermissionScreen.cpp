/*
 * Shows a veil with a message and an "OK" button over a parent, and removes it again. showScreen()
 * builds the children on first use and refits them at each showing. A tap on "OK" runs onOk(),
 * which asks MicController for permission and then has a timer call hideScreen().
 */
#include "screeens/tunerScreen/PermissionScreen.hpp"

#include <algorithm>

#include "FlatButtonGpu.hpp"
#include "constants/Fonts.hpp"
#include "core/MainFacade.hpp"
#include "core/utils/MicController.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/TextField.hpp"
#include "view/Sizes.hpp"
#include "view/getNewSize.hpp"

PermissionScreen::PermissionScreen() = default;

PermissionScreen::~PermissionScreen() = default;

void PermissionScreen::build() {
    const auto& sizes = MainFacade::instance().sizes;
    const double tab = sizes ? sizes->tabWidth : 60;
    _bg = add<rt::Quad>(1, 1, 0x000000);
    _bg->setAlpha(0.7);
    rt::TextFormat f;
    f.font = Fonts::Verdana;
    f.size = tab * 0.2;
    f.color = 0xFFFFFF;
    f.align = "center";
    f.verticalAlign = "top";
    _message = add<rt::TextField>(1, 1, MESSAGE, f);
    _message->setWordWrap(true);
    _message->setTouchable(false);
    const double bw = std::max(getNewSize(120), tab);
    fb2 = std::make_shared<FlatButtonGpu>(bw, bw / 3, "OK");
    fb2->addEventListener(rt::Button::TRIGGERED, [this](rt::Event&) { onOk(); });
    addChild(fb2);
    setVisible(false);
}

void PermissionScreen::showScreen(rt::DisplayObjectContainer& parent, const rt::Rectangle& bounds,
                                  const std::string& message) {
    // _bg doubles as the sign that build() has run.
    if (!_bg) build();
    _message->setText(message);
    _bg->setSize(bounds.width, bounds.height);
    _message->setSize(0.75 * bounds.width, 0.65 * bounds.height);
    _message->setPosition((bounds.width - _message->boxWidth()) / 2, (bounds.height - _message->boxHeight()) / 2);
    // Removing and adding again puts an overlay that is already shown back on top.
    // sharedFromThis() needs the screen to be owned by a shared_ptr.
    if (parent.contains(this)) parent.removeChild(this);
    parent.addChild(sharedFromThis());
    setVisible(true);
    fb2->setPosition(bounds.x + (bounds.width - fb2->width()) / 2, bounds.y + (bounds.height - fb2->height()) / 2);
}

void PermissionScreen::onOk() {
    MicController::inst().grantPermission();
    std::weak_ptr<bool> alive = _alive;
    // The overlay goes after 30 ms whatever came of the request; the _alive check covers a screen
    // destroyed during the wait.
    rt::Loop::main().setTimeout(30, [this, alive] {
        if (alive.lock()) hideScreen();
    });
}

void PermissionScreen::hideScreen() {
    removeFromParent();
    setVisible(false);
}
