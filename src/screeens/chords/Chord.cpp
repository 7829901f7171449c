/*
 * Draws a chord diagram, strums its notes and reports a tap on it. initializeCont paints the
 * static art into one picture and keeps the string bars and finger numbers as separate children,
 * so the bars can be lit during play. playChord opens a strum with its own id, timers and
 * channels; runStep plays one note, noteEnded counts it out, and checkDone decides when to report
 * and when to forget the strum. Strums may overlap, but the completion callback belongs to the
 * latest one. Timers and sound listeners hold weak references, so they do not keep the diagram
 * alive.
 */
#include "screeens/chords/Chord.hpp"

#include <algorithm>
#include <cmath>

#include "constants/Fonts.hpp"
#include "core/model/NoteSndMidi.hpp"
#include "core/mvc/ObjectEvent.hpp"
#include "main/getFacade.hpp"
#include "runtime/audio/SoundChannel.hpp"
#include "runtime/controls/Control.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Shape.hpp"
#include "runtime/display/TextField.hpp"
#include "runtime/display/Texture.hpp"
#include "runtime/tween/Tween.hpp"
#include "view/BitmapUtil.hpp"
#include "view/getNewSize.hpp"

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kMutedPink = 0xFFD1CC;
constexpr std::uint32_t kHighlight = 0x00FF00;
constexpr double kMarkLine = 1.5;
constexpr double kFadeSeconds = 0.5;

rt::TextFormat format(const std::string& font, double size, std::uint32_t color) {
    rt::TextFormat f;
    f.font = font;
    f.size = size;
    f.color = color;
    f.align = "center";
    f.verticalAlign = "center";
    return f;
}

std::shared_ptr<rt::TextField> text(double w, double h, const std::string& s, const rt::TextFormat& f) {
    auto t = std::make_shared<rt::TextField>(w, h, s, f);
    t->setTouchable(false);
    return t;
}
}  // namespace

Chord::Chord(std::shared_ptr<CHordVO> chord, double targW) : _chord(std::move(chord)), _w(targW) {
    if (!_chord) _chord = std::make_shared<CHordVO>();
    // At least two strings, so the spacing below never divides by zero, even for an empty chord.
    // With targW = 100 and six strings, _s is 20, _h is 40 and _g is 38.
    _n = std::max<int>(2, int(_chord->frets.size()));
    _s = _w / (_n - 1);
    _h = 2 * _s;
    _g = 2 * _s - 2;
    // The sounding strings in order: note i of `midi` belongs to the i-th of them.
    for (std::size_t k = 0; k < _chord->frets.size(); ++k)
        if (_chord->frets[k] != -1) _noteStrings.push_back(k);
    addEventListener(rt::TouchEvent::TOUCH, [this](rt::Event& e) { onTouch(static_cast<rt::TouchEvent&>(e)); });
}

Chord::~Chord() { stopAll(); }

// Needs a shared_ptr that already owns the diagram, so it must not be called from the constructor
// or the destructor.
std::weak_ptr<Chord> Chord::weakSelf() {
    return std::static_pointer_cast<Chord>(shared_from_this());
}

// Gives "C major / 3fr" for base fret 3, or just "3fr" when renderKey is off.
std::string Chord::titleText(const CHordVO& c) {
    std::string fr = std::to_string(c.baseFret) + "fr";
    return c.renderKey ? c.key + " " + c.suffix + " / " + fr : fr;
}

// Runs once per diagram; a later call would add a second set of children.
void Chord::initializeCont() {
    if (_drawn) return;
    _drawn = true;
    const auto& frets = _chord->frets;
    const auto& fingers = _chord->fingers;
    const double gridH = FRET_ROWS * _h;
    const double line = std::floor(std::max(getNewSize(1), 1.0));
    const double t = std::floor(0.6 * _s);
    const double R = std::max(_h / 4, 8.0);

    _strings = std::make_shared<rt::Sprite>();
    _strings->setTouchable(false);
    _fingers = std::make_shared<rt::Sprite>();
    _fingers->setTouchable(false);

    rt::Shape art;
    auto& gr = art.graphics();
    // The picture's extent.
    gr.beginFill(0, 0);
    gr.drawRect(0, 0, _w + 20, gridH);
    gr.endFill();

    rt::TextFormat nameFmt = format(Fonts::Verdana, 0.6 * _s, kWhite);
    for (int k = 1; k <= _n; ++k) {
        double x = stringX(k);
        gr.lineStyle(line, kWhite, 0.8);
        gr.moveTo(x, _g);
        gr.lineTo(x, _g + gridH);
        std::string name = std::size_t(k - 1) < STRING_NAMES.size() ? STRING_NAMES[std::size_t(k - 1)] : "";
        auto label = text(3 * _s, _s, name, nameFmt);
        label->setPosition(x - 1.5 * _s, _g + gridH);
        _strings->addChild(label);
        // An invisible bar 6 wide, centred on its string, which lightBar shows. _bars is filled in
        // string order because it is indexed by string number.
        auto bar = std::make_shared<rt::Quad>(6, gridH, kHighlight);
        bar->setPosition(x - 3, _g);
        bar->setAlpha(0);
        bar->setTouchable(false);
        _strings->addChild(bar);
        _bars.push_back(bar);
    }
    // FRET_ROWS rows need one line more than their number to close the last row.
    for (int f = 1; f <= FRET_ROWS + 1; ++f) {
        gr.lineStyle(line, kWhite, 0.8);
        gr.moveTo(LEFT_MARGIN, fretLineY(f));
        gr.lineTo(LEFT_MARGIN + _w, fretLineY(f));
    }

    rt::TextFormat fingerFmt = format(Fonts::Verdana, R, 0x000000);
    for (std::size_t i = 0; i < frets.size(); ++i) {
        const int j = frets[i];
        const double x = stringX(int(i) + 1);
        if (j == -1) {
            // With _s = 20 and _g = 38, t is 12 and r about 4.4, so the cross runs from y = 24 to
            // about 33, above the grid. The open circle below also starts at 24, so the two marks
            // share a top edge.
            double r = _s / 4.5, cy = _g - t + r - 2;
            gr.lineStyle(kMarkLine, kMutedPink);
            gr.moveTo(x - r, cy - r);
            gr.lineTo(x + r, cy + r);
            gr.moveTo(x + r, cy - r);
            gr.lineTo(x - r, cy + r);
        } else if (j == 0) {
            double r = _s / 4;
            gr.lineStyle(kMarkLine, kWhite);
            gr.drawCircle(x, _g - t + r - 2, r);
        } else {
            // The middle of row j: with _h = 40 and _g = 38, row 2 has its centre at 98.
            double cy = (j - 1) * _h + _g + _h / 2;
            gr.lineStyle();
            gr.beginFill(kWhite);
            gr.drawCircle(x, cy, R);
            gr.endFill();
            int finger = i < fingers.size() ? fingers[i] : 0;
            if (finger > 0) {
                auto num = text(2 * R, 2 * R, std::to_string(finger), fingerFmt);
                num->setPosition(x - R, cy - R);
                _fingers->addChild(num);
            }
        }
    }

    // The barre starts again wherever the finger on the barre row changes.
    if (_chord->barre > 0) {
        // For barre 1, frets 1,3,3,2,1,1 and fingers 1,3,4,2,1,1, strings 0, 4 and 5 match with
        // the same finger, so the band runs from 0 to 5. Strings on other rows are skipped and do
        // not break the run.
        int start = -1, end = -1, prevFinger = -1;
        for (std::size_t i = 0; i < frets.size(); ++i) {
            if (frets[i] != _chord->barre) continue;
            int finger = i < fingers.size() ? fingers[i] : 0;
            if (start < 0 || finger != prevFinger) start = int(i);
            end = int(i);
            prevFinger = finger;
        }
        if (start >= 0) {
            // With _s = 20 and _h = 40 the band reaches 15 past the outer strings and is 28 high,
            // leaving 6 free above and below in its row.
            double x0 = stringX(start + 1) - 0.75 * _s, x1 = stringX(end + 1) + 0.75 * _s;
            gr.lineStyle();
            gr.beginFill(kWhite, 0.7);
            gr.drawRoundRect(x0, (_chord->barre - 1) * _h + _g + 0.15 * _h, x1 - x0, 0.7 * _h, _h / 2);
            gr.endFill();
        }
    }

    // A transparent patch that extends the bounds to y = 0 and at least half a string spacing to
    // the left.
    gr.lineStyle();
    gr.beginFill(0, 0);
    gr.drawRect(-_s / 2, 0, 2, 2);
    gr.endFill();

    const rt::Rectangle b = art.getBounds(&art);
    const double scale = getFacade().dpiScale();
    _picture = std::make_shared<rt::Image>(rt::Texture::fromBitmap(BitmapUtil::createBitmap(art, scale), scale));
    _picture->setY(b.y);
    // The picture starts at the left edge of the art's bounds but stays at x = 0, so the separate
    // children move by the same amount: with b.x = -10 they go 10 to the right. Without this the
    // bars and numbers would miss their strings.
    _shift = -b.x;
    _strings->setX(_shift);
    _fingers->setX(_shift);

    _title = text(_w, _s, titleText(*_chord), format(Fonts::ROBOTO_MED_FONT_1, 0.75 * _s, kWhite));
    _title->setPosition(LEFT_MARGIN, 0);

    // The order sets the depth: the bars light up behind the picture, and the finger numbers lie
    // over its white dots.
    addChild(_strings);
    addChild(_picture);
    addChild(_fingers);
    addChild(_title);
}

rt::Point Chord::getChordsImageCenter() const {
    if (!_picture) return {};
    return {_picture->x() + _picture->width() / 2, _picture->y() + _picture->height() / 2};
}

// Creates the notes once and reuses them for later strums. _notes follows the order of `midi`,
// which runStep relies on to find the string of a note.
void Chord::prepareForPlay() {
    if (!_notes.empty() || _chord->midi.empty()) return;
    for (int id : _chord->midi) _notes.push_back(std::make_shared<NoteSndMidi>(id));
}

// The pointer goes into _strums, so it is invalid after a push or an erase; callers pass ids
// around and look the strum up again.
Chord::Strum* Chord::findStrum(std::uint64_t id) {
    for (auto& s : _strums)
        if (s.id == id) return &s;
    return nullptr;
}

// Starts a new strum without stopping an earlier one, whose remaining steps still run and whose
// notes ring on. The earlier callback is replaced here and will not be called.
void Chord::playChord(double delay, std::function<void()> onCompleteSound) {
    prepareForPlay();
    _onComplete = std::move(onCompleteSound);
    for (auto& bar : _bars) {
        rt::Tweener::main().killTweensOf(bar.get());
        bar->setAlpha(0);
    }
    const std::uint64_t id = ++_currentStrum;
    Strum strum;
    strum.id = id;
    strum.stepsLeft = _notes.size();
    // A delay of 0.5 gives 100 ms between notes, so the third note starts after 200 ms; a negative
    // delay plays them together.
    const double stepMs = std::max(0.0, delay) * 0.2 * 1000;
    std::weak_ptr<Chord> self = weakSelf();
    for (std::size_t i = 1; i < _notes.size(); ++i)
        strum.steps.push_back(rt::Loop::main().setTimeout(double(i) * stepMs, [self, id] {
            if (auto c = self.lock()) c->runStep(id);
        }));
    // Stored before the first step, because runStep and checkDone look the strum up by id. Note 0
    // has no timer and is played directly below.
    _strums.push_back(std::move(strum));
    _inPlayChord = true;
    if (_notes.empty())
        checkDone(id);
    else
        runStep(id);
    _inPlayChord = false;
}

void Chord::runStep(std::uint64_t strumId) {
    Strum* s = findStrum(strumId);
    if (!s || s->nextNote >= _notes.size()) return;
    // The timers carry no note number; each step takes the next one. The count of steps left goes
    // down even if the note turns out silent, otherwise the strum would never finish.
    const std::size_t k = s->nextNote++;
    --s->stepsLeft;
    if (k < _noteStrings.size()) lightBar(_noteStrings[k]);
    if (auto ch = _notes[k]->snd->play()) {
        ch->setVolume(NOTE_VOLUME);
        ++s->sounding;
        s->channels.push_back(ch);
        std::weak_ptr<Chord> self = weakSelf();
        const bool first = k == 0;
        ch->addEventListener(
            rt::SoundChannel::SOUND_COMPLETE,
            [self, strumId, first](rt::Event&) {
                if (auto c = self.lock()) c->noteEnded(strumId, first);
            },
            0, self);
    } else if (k == 0) {
        // A first note without a channel will never send SOUND_COMPLETE, so checkDone has to fall
        // back on the last step.
        s->firstSilent = true;
    }
    checkDone(strumId);
}

// After stopAll the strum is gone, and a late end of a note does nothing.
void Chord::noteEnded(std::uint64_t strumId, bool first) {
    if (Strum* s = findStrum(strumId)) {
        --s->sounding;
        if (first) s->firstEnded = true;
        checkDone(strumId);
    }
}

void Chord::checkDone(std::uint64_t strumId) {
    Strum* s = findStrum(strumId);
    if (!s) return;
    const bool stepsRan = s->stepsLeft == 0;
    // The strum's moment is its first note's end; without that note, its last step.
    const bool done = s->firstEnded || (s->firstSilent && stepsRan) || _notes.empty();
    if (stepsRan && s->sounding == 0)
        _strums.erase(std::remove_if(_strums.begin(), _strums.end(), [&](const Strum& x) { return x.id == strumId; }),
                      _strums.end());
    if (!done || strumId != _currentStrum || !_onComplete) return;
    if (_inPlayChord) {
        // Not from inside playChord: the caller marks itself playing after the call.
        std::weak_ptr<Chord> self = weakSelf();
        _reportTimer = rt::Loop::main().setTimeout(0, [self, strumId] {
            if (auto c = self.lock()) c->report(strumId);
        });
        return;
    }
    report(strumId);
}

// Checks again because the call may come from a timer: a newer strum can have started, or the
// callback can have been used already.
void Chord::report(std::uint64_t strumId) {
    _reportTimer = 0;
    if (strumId != _currentStrum || !_onComplete) return;
    // The member is emptied before the call, so the callback runs once and a strum started inside
    // it can set its own without losing it.
    auto done = std::move(_onComplete);
    _onComplete = nullptr;
    done();  // may strum again or drop this diagram
}

void Chord::lightBar(std::size_t string) {
    if (string >= _bars.size()) return;
    auto& bar = _bars[string];
    rt::Tweener::main().killTweensOf(bar.get());
    // Lit at once, then the ease-out towards full opacity played backwards: it falls
    // slowly at first and fast at the end.
    bar->setAlpha(1);
    rt::TweenOptions o;
    // Progress 0 gives 0 and progress 1 gives 1. With the usual outExpo, 1 - 2^(-10p), half the
    // time gives about 0.03, so the bar is still at roughly 0.97 opacity.
    o.ease = [](double p) { return 1 - rt::ease::outExpo(1 - p); };
    rt::Tweener::main().to(bar, kFadeSeconds, {{"alpha", 0}}, o);
}

void Chord::stopAll() {
    // Dropped first, so nothing that happens while stopping can report a completed strum.
    _onComplete = nullptr;
    if (_reportTimer) rt::Loop::main().cancel(_reportTimer);
    _reportTimer = 0;
    for (auto& bar : _bars) rt::Tweener::main().killTweensOf(bar.get());
    // Moved out before the channels are stopped: should a stop send SOUND_COMPLETE, noteEnded
    // finds no strum and leaves the list being walked alone.
    auto strums = std::move(_strums);
    _strums.clear();
    for (auto& s : strums) {
        for (auto t : s.steps) rt::Loop::main().cancel(t);
        for (auto& ch : s.channels) ch->stop();
    }
}

// Follows one touch from Began to Ended, with -1 meaning none; further fingers are ignored
// meanwhile.
void Chord::onTouch(rt::TouchEvent& e) {
    if (_touchId < 0) {
        if (const rt::Touch* b = e.getTouch(*this, rt::TouchPhase::Began)) {
            _touchId = b->id;
            _touchStart = {b->globalX, b->globalY};
        }
        return;
    }
    const rt::Touch* t = rt::findTouch(e, _touchId);
    if (!t || t->phase != rt::TouchPhase::Ended) return;
    const int id = _touchId;
    // Released before the checks below, so a touch that was claimed or dragged also frees the
    // diagram for the next tap.
    _touchId = -1;
    // A scroller that took the touch keeps it: a drag of the list opens nothing.
    if (rt::isTouchClaimedByOther(id, this)) return;
    // A tap may wander less than this on both axes; 3 across and 12 down counts as a drag when the
    // limit is 8.
    const double limit = getNewSize(8);
    if (std::abs(t->globalX - _touchStart.x) >= limit || std::abs(t->globalY - _touchStart.y) >= limit) return;
    ObjectEvent ev(CHORD_CLICKED, _chord, true);
    dispatchEvent(ev);
}
