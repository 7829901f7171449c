/*
 * Drives the panel from taps, the strum's completion callback and a replay timer. refresh()
 * replaces the diagram for a new record and ends in resize(), which places everything from the
 * current panel size. A tap on the play toggle strums the diagram; onStrumComplete() then either
 * returns to idle or, with Loop on, sets the timer for the next strum. The toggle's selected state
 * stands for idle, and _isPlaying stays true through the pauses of a loop. Closing resets playback
 * at once, while the panel leaves its parent only when the slide has ended.
 */
#include "screeens/chords/ChordPlayView.hpp"

#include <algorithm>

#include "FlatButtonGpu.hpp"
#include "google/IGADSense.hpp"
#include "google/IntController.hpp"
#include "main/getFacade.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/controls/Layouts.hpp"
#include "runtime/controls/Scroller.hpp"
#include "runtime/display/Button.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/tween/Tween.hpp"
#include "screeens/chords/BookmarkButton.hpp"
#include "screeens/chords/Chord.hpp"
#include "screeens/chords/ChordArt.hpp"
#include "screeens/chords/ShareButton.hpp"
#include "view/Sizes.hpp"

namespace {
double tabWidth() {
    auto& s = getFacade().sizes;
    return s ? s->tabWidth : 60;
}

std::shared_ptr<rt::SimpleButton> closeArtwork() {
    auto up = rt::resources::icon("closeIcon");
    if (!up) return nullptr;
    auto down = rt::resources::icon("closeIcon");
    down->setAlpha(0.6);
    return std::make_shared<rt::SimpleButton>(up, nullptr, down, nullptr);
}

void setSpeed(double v) {
    if (auto& s = getFacade().settings) s->chordsPlayingSpeed = v;
}
double speed() {
    auto& s = getFacade().settings;
    return s ? s->chordsPlayingSpeed : ChordPlayView::SPEEDS[1];
}
}  // namespace

ChordPlayView::ChordPlayView(double w, double h) : _w(w), _h(h), _gap(tabWidth() / 4) {
    _bg = std::make_shared<rt::Quad>(w, h, 0x000000);
    _bg->setAlpha(0.87);
    addChild(_bg);

    const double b = 0.5 * tabWidth();
    _close = std::make_shared<FlatButtonGpu>(b, b, "", 0, closeArtwork());
    _close->addEventListener(rt::Button::TRIGGERED, [this](rt::Event&) { close(); });
    addChild(_close);

    auto row = std::make_shared<rt::HorizontalLayout>();
    row->gap = 10;
    row->horizontalAlign = "center";
    row->verticalAlign = "middle";
    _speedRow = std::make_shared<rt::LayoutGroup>();
    _speedRow->setLayout(row);
    const char* names[3] = {"Fast", "Med", "Slow"};
    for (int i = 0; i < 3; ++i) {
        _speeds[i] = std::make_shared<rt::Radio>(names[i]);
        _speedGroup.addItem(_speeds[i]);
        _speedRow->addItem(_speeds[i]);
    }
    // Listening starts before Med is selected below, so the change event of that selection reaches
    // the settings too.
    _speedGroup.addEventListener(rt::ControlEvent::CHANGE, [this](rt::Event&) {
        int i = _speedGroup.selectedIndex();
        if (i >= 0 && i < 3) setSpeed(SPEEDS[i]);
    });
    // Med from the moment the panel exists.
    _speedGroup.setSelectedIndex(1);
    addChild(_speedRow);

    _loop = std::make_shared<rt::Check>("Loop");
    addChild(_loop);

    auto bar = std::make_shared<rt::HorizontalLayout>();
    bar->gap = _gap;
    bar->paddingRight = tabWidth() / 2;
    bar->horizontalAlign = "right";
    bar->verticalAlign = "middle";
    _bottomBar = std::make_shared<rt::LayoutGroup>();
    _bottomBar->setLayout(bar);
    _bookmark = std::make_shared<BookmarkButton>(tabWidth() / 3);
    _share = std::make_shared<ShareButton>(tabWidth() / 3);
    _bottomBar->addItem(_bookmark);
    _bottomBar->addItem(_share);
    addChild(_bottomBar);
}

ChordPlayView::~ChordPlayView() { cancelReplay(); }

// shared_from_this() needs a shared_ptr that already owns the panel, so this can't be used in the
// constructor. Timers, tweens and the stage listener hold the weak pointer and do nothing once the
// panel is gone.
std::weak_ptr<ChordPlayView> ChordPlayView::weakSelf() {
    return std::static_pointer_cast<ChordPlayView>(shared_from_this());
}

void ChordPlayView::show(const std::shared_ptr<rt::DisplayObjectContainer>& screen, std::function<void()> onHidden) {
    _onHidden = std::move(onHidden);
    if (screen) screen->addChild(shared_from_this());
    if (auto& ic = getFacade().intController()) ic->cacheInt();
    ++_slideToken;  // a slide-out under way no longer ends in the hidden step
    setX(-_w);
    rt::Tweener::main().to(shared_from_this(), 1.0, {{"x", 0}});
    _keys.reset();
    if (auto& ns = getFacade().nativeStage()) {
        std::weak_ptr<ChordPlayView> self = weakSelf();
        auto id = ns->addEventListener(
            rt::KeyboardEvent::KEY_DOWN,
            [self](rt::Event& e) {
                if (auto p = self.lock()) p->onKey(e);
            },
            1);
        _keys = std::make_unique<rt::ScopedListener>(*ns, id);
    }
}

void ChordPlayView::onKey(rt::Event& e) {
    if (static_cast<rt::KeyboardEvent&>(e).keyCode() != rt::Keyboard::BACK) return;
    // The Back press is used up here: the default action is cancelled and listeners further down
    // the line don't act on it as well.
    e.preventDefault();
    e.stopImmediatePropagation();
    close();
}

void ChordPlayView::close() {
    resetAndHide();
    auto& facade = getFacade();
    bool shown = facade.gAdsense() && facade.gAdsense()->showInt();
    // Another interstitial is requested only when none was shown.
    if (!shown)
        if (auto& ic = facade.intController()) ic->cacheInt();
}

void ChordPlayView::resetAndHide() {
    _keys.reset();
    // Each hide and each show() takes a new number. If a hide took 5 and show() then made it 6,
    // the old slide's hidden(5) finds a mismatch and leaves the reopened panel in place.
    const std::uint64_t token = ++_slideToken;
    std::weak_ptr<ChordPlayView> self = weakSelf();
    rt::TweenOptions o;
    o.onComplete = [self, token] {
        if (auto p = self.lock()) p->hidden(token);
    };
    rt::Tweener::main().to(shared_from_this(), 0.5, {{"x", -_w}}, o);
    reset();
}

void ChordPlayView::hidden(std::uint64_t token) {
    if (token != _slideToken) return;
    if (_diagram) _diagram->stopAll();
    removeFromParent();
    // Calling a copy keeps the running function alive if it leads to show(), which replaces
    // _onHidden.
    auto cb = _onHidden;
    if (cb) cb();
}

void ChordPlayView::resetAndStop() { reset(); }

void ChordPlayView::reset() {
    _isPlaying = false;
    _loop->setIsSelected(false);
    if (_play) {
        _play->setIsSelected(true);
        // stopAll() below also drops the completion that would have enabled the button after a
        // single strum, so it is enabled here.
        _play->setEnabled(true);
    }
    cancelReplay();
    if (_diagram) _diagram->stopAll();
}

void ChordPlayView::cancelReplay() {
    if (_replayTimer) rt::Loop::main().cancel(_replayTimer);
    _replayTimer = 0;
}

void ChordPlayView::refresh(std::shared_ptr<CHordVO> chordVO) {
    _chord = std::move(chordVO);
    if (_diagram) _diagram->removeFromParent();
    // Six strings give r = 5/8; the minimum of 2 keeps r, and so the divisor a, from becoming zero
    // through the string count. The width is a while a is at most c, otherwise c * c / a, so it
    // never exceeds c. At 400 x 400, a = 112.5 and c = 160 give 112.5; at 400 x 800, a = 225 gives
    // about 113.8.
    const double r = double(std::max<std::size_t>(2, _chord ? _chord->frets.size() : CHordVO::STRINGS) - 1) / 8;
    const double a = r * 0.45 * _h, c = 0.4 * _w;
    const double gridW = c * std::min(a / c, c / a);
    _diagram = std::make_shared<Chord>(_chord, gridW);
    _diagram->prepareForPlay();
    _diagram->initializeCont();
    addChild(_diagram);
    _share->setChord(_diagram);
    _bookmark->setChord(_chord);

    // The hand and the toggle are made once, from the first diagram's width; later diagrams only
    // rescale them in resize(). Index 1 puts the hand just above the background and below the
    // other children.
    if (!_hand) {
        const double dw = _diagram->width();
        _hand = chordIconPicture("handPicture", std::max(1.0, (_w - dw) * 0.75));
        _hand->setTouchable(false);
        addChildAt(_hand, 1);
        const double side = 0.35 * _hand->width();
        _play = std::make_shared<rt::ToggleButton>();
        _play->clearStyles();
        auto play = chordIconPicture("playIcon", side);
        auto pause = chordIconPicture("pauseIcon", side);
        using S = rt::ButtonState;
        // Selected means idle and shows the play icon; unselected shows pause. The
        // selected-disabled skin is pause too, so the button shows pause while a single strum
        // locks it.
        _play->setDefaultSkin(pause);
        for (auto st : {S::SelectedUp, S::SelectedDown, S::SelectedHover, S::SelectedFocused}) _play->setSkin(st, play);
        _play->setSkin(S::SelectedDisabled, pause);
        _play->setSize(side, side);
        _play->setIsSelected(true);
        _play->addEventListener(rt::ControlEvent::TRIGGERED, [this](rt::Event&) { onPlayTapped(); });
        addChild(_play);
    }
    resize(_w, _h);
}

void ChordPlayView::resize(double w, double h) {
    _w = w;
    _h = h;
    _bg->setSize(w, h);
    if (_diagram) {
        // Bounds in the diagram's own coordinates leave out its present scale, so repeated resizes
        // don't compound. A 120 x 200 diagram in a 400 x 400 panel gets k = min(2, 1.5) = 1.5,
        // becomes 180 x 300 and has 50 above and below.
        rt::Rectangle u = _diagram->getBounds(_diagram.get());
        double k = std::min(0.6 * w / u.width, 0.75 * h / u.height);
        _diagram->setScale(k);
        const double dw = u.width * k, dh = u.height * k;
        _diagram->setPosition(_gap, (h - dh) / 2);

        // Validating first brings the row's measurements up to date; the loop box is placed from
        // its width and height.
        _speedRow->validate();
        _speedRow->setPosition(_gap, _diagram->y() + dh + _gap);
        _loop->validate();
        _loop->setPosition(_speedRow->x() + _speedRow->width() + _gap,
                           _speedRow->y() + (_speedRow->height() - _loop->height()) / 2);

        if (_hand) {
            // The hand takes three quarters of the width left over, but is no wider than the
            // diagram: with w = 400 and dw = 180 that is min(165, 180) = 165. The toggle shares
            // the hand's scale, which keeps their proportions, and is centred on a fixed point of
            // the picture.
            const double hw = std::min((w - dw) * 0.75, dw);
            const double hs = hw / _hand->texture()->width();
            _hand->setScale(hs);
            _hand->setPosition(std::min(w - hw - _gap, 2 * dw), _diagram->y() + (dh - _hand->height()) / 2);
            _play->setScale(hs);
            _play->validate();
            _play->setPosition(_hand->x() + 0.544 * _hand->width() - _play->width() / 2,
                               _hand->y() + 0.81 * _hand->height() - _play->height() / 2);
        }
    }
    _bottomBar->setWidth(w);
    _bottomBar->validate();
    _bottomBar->setPosition(0, h - _gap - _bottomBar->height());
    const double b = _close->width();
    _close->setPosition(w - b - b / 6, b / 6);
}

void ChordPlayView::onPlayTapped() {
    const bool looping = _loop->isSelected();
    if (!looping) {
        // If Loop was unticked in the pause between strums, _isPlaying is still true. No strum
        // starts here: the pending replay gives the last one, and its completion enables the
        // button.
        if (!_isPlaying) strum();
        _play->setEnabled(false);
    } else if (_isPlaying) {
        // The strum under way plays out; only the next one is called off.
        _isPlaying = false;
        cancelReplay();
    } else {
        strum();
    }
}

void ChordPlayView::strum() {
    if (!_diagram) return;
    std::weak_ptr<ChordPlayView> self = weakSelf();
    _isPlaying = true;
    // The speed is read for each strum, so a change made during a loop takes effect at the next
    // pass. Medium, 0.4, spaces the notes 0.08 s apart.
    _diagram->playChord(speed(), [self] {
        if (auto p = self.lock()) p->onStrumComplete();
    });
}

void ChordPlayView::onStrumComplete() {
    _play->setEnabled(true);
    if (!_loop->isSelected()) {
        _isPlaying = false;
        _play->setIsSelected(true);
        return;
    }
    cancelReplay();
    // The toggle went back to idle while the strum was sounding, so the loop ends here.
    if (_play->isSelected()) return;
    std::weak_ptr<ChordPlayView> self = weakSelf();
    _replayTimer = rt::Loop::main().setTimeout(REPLAY_MS, [self] {
        if (auto p = self.lock()) {
            // Cleared before the strum, since a fired timer is no longer pending and must not be
            // cancelled later.
            p->_replayTimer = 0;
            p->strum();
        }
    });
}
