/*
 * Draws three frames of a clip into toggle skins, places the toggle under an optional caption and
 * guards its selection. A tap reaches the owner as BUTTON_TRIGGERED, while the CHANGE handler sets
 * the toggle back to _isSlected. setChord asks the bookmarks in the shared settings and goes
 * through that same handler.
 */
#include "screeens/chords/SelectedButton.hpp"

#include "constants/Fonts.hpp"
#include "main/getFacade.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/anim/MovieClip.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/TextField.hpp"
#include "runtime/display/Texture.hpp"
#include "screeens/chords/ChordArt.hpp"
#include "screeens/chords/ChordsDb.hpp"
#include "view/BitmapUtil.hpp"

SelectedButton::SelectedButton(double w, const std::shared_ptr<rt::MovieClip>& clip, const std::string& text) {
    // All sizes follow from w: at 100 the margin is 13, the toggle's side 43.5 and its top 19.5,
    // which is just where the caption's height of 1.5 * m ends.
    const double m = 0.13 * w;
    const double side = (w - m) / 2;
    _toggle = std::make_shared<rt::ToggleButton>();
    _toggle->clearStyles();
    if (clip) {
        const double emptyW = chordIconWidth("bookmarkEmpty");
        const double scale = (emptyW > 0 ? side / emptyW : 1) * getFacade().dpiScale();
        auto look = [&](const std::string& label) -> std::shared_ptr<rt::DisplayObject> {
            // The clip is shared by all three looks, so each frame must be drawn before the next
            // label is chosen. A label the clip cannot go to gives null, and its skins are left
            // unset.
            if (!clip->gotoAndStop(label)) return nullptr;
            auto tex = rt::Texture::fromBitmap(BitmapUtil::createBitmap(*clip, scale), getFacade().dpiScale());
            return std::make_shared<rt::Image>(tex);
        };
        using S = rt::ButtonState;
        auto up = look("up"), down = look("down"), selected = look("selected");
        if (up) _toggle->setDefaultSkin(up), _toggle->setSkin(S::Up, up), _toggle->setSkin(S::Hover, up);
        if (down) _toggle->setSkin(S::Down, down), _toggle->setSkin(S::SelectedDown, down);
        if (selected) _toggle->setSkin(S::SelectedUp, selected), _toggle->setSkin(S::SelectedHover, selected);
    }
    _toggle->setSize(side, side);
    _toggle->setPosition((w - side) / 2, 1.5 * m);
    addChild(_toggle);

    if (!text.empty()) {
        rt::TextFormat f;
        f.font = Fonts::ROBOTO_MED_FONT_1;
        f.size = m;
        f.color = 0xFFFFFF;
        f.align = "center";
        _caption = std::make_shared<rt::TextField>(w, 1.5 * m, text, f);
        _caption->setTouchable(false);
        addChild(_caption);
    }

    // The tap is this button's alone.
    addEventListener(rt::TouchEvent::TOUCH, [](rt::Event& e) { e.stopPropagation(); });
    _toggle->addEventListener(rt::ControlEvent::TRIGGERED, [this](rt::Event&) { dispatchEvent(BUTTON_TRIGGERED); });
    _toggle->addEventListener(rt::ControlEvent::CHANGE, [this](rt::Event&) {
        // setIsSelected below can raise CHANGE again; _undoing stops that nested call. With
        // _isSlected false, a tap that selects the toggle is answered by deselecting it.
        if (_undoing || _toggle->isSelected() == _isSlected) return;
        _undoing = true;
        _toggle->setIsSelected(_isSlected);
        _undoing = false;
    });
}

void SelectedButton::setChord(const std::shared_ptr<CHordVO>& chordVO) {
    auto& s = getFacade().settings;
    // No chord, no settings or no database all count as not bookmarked.
    bool marked = chordVO && s && s->chordsDb && s->chordsDb->isBookmarked(*chordVO);
    _toggle->setIsSelected(marked);
}
