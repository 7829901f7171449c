/*
 * Ties the string buttons in an instrument's artwork to reference tones and note badges. refresh()
 * builds the tones, buttons and badges from a tuning, and stops a playing tone before it replaces
 * them. Taps arrive in onButtonTouched(), which starts a tone or hands over to stopPlaying(); a
 * tone that ends by itself reaches stopPlaying() through onToneEnded(). _selBut and _currSound are
 * raw pointers that own nothing: the artwork and _noteSnds keep their targets alive.
 */
#include "screeens/tunerScreen/NoteSndView.hpp"

#include <algorithm>

#include "core/MainFacade.hpp"
#include "core/model/NoteSnd.hpp"
#include "model/BaseInstrument.hpp"
#include "model/SettingsVO.hpp"
#include "model/TuningVO.hpp"
#include "runtime/anim/AnimBundle.hpp"
#include "runtime/audio/AudioOutput.hpp"
#include "runtime/display/Filters.hpp"
#include "runtime/display/TouchEvent.hpp"
#include "screeens/tunerScreen/NoteView.hpp"

NoteSndView::NoteSndView(double h, double w) : _h(h), _w(w) {}

NoteSndView::~NoteSndView() = default;

const Note* NoteSndView::currNote() const {
    return _currSound ? &_currSound->note : nullptr;
}

double NoteSndView::pictureWidth() const {
    return _guitView ? _guitView->width() : 0;
}
double NoteSndView::pictureHeight() const {
    return _guitView ? _guitView->height() : 0;
}

void NoteSndView::refresh(const std::shared_ptr<TuningVO>& tuning, const std::shared_ptr<BaseInstrument>& instrument) {
    if (!tuning || !instrument) return;
    // The tones are about to be replaced: end the playing one properly, so the view leaves
    // tone mode and the microphone is not left locked by a tone that no longer exists.
    if (_currSound) stopPlaying();

    if (instrument != _instrument) {
        auto bundle = MainFacade::instance().animBundle;
        auto clip = bundle ? bundle->createClip(instrument->assetsRef) : nullptr;
        if (_guitView) removeChild(_guitView.get());
        // Has to happen while _guitView still holds the old picture, because the map's keys are
        // raw pointers to its buttons.
        for (auto& [button, id] : _subscribed) button->removeEventListener(id);
        _subscribed.clear();
        _selBut = nullptr;
        _guitView = clip;
        _instrument = instrument;
        if (_guitView) {
            const double ch = _guitView->height(), cw = _guitView->width();
            // The smaller ratio fits the picture both ways without distorting it: in a 400 x 400
            // box, a picture 800 high and 500 wide gives min(0.5, 0.8) = 0.5 and shows as 400
            // high, 250 wide.
            if (ch > 0 && cw > 0) _guitView->setScale(std::min(_h / ch, _w / cw));
            _guitView->setX(2);
            auto desaturate = std::make_shared<rt::ColorMatrixFilter>();
            desaturate->adjustSaturation(-0.3);
            _guitView->setFilter(desaturate);
            // Index 0 keeps the picture beneath the badges, which are added on top.
            addChildAt(_guitView, 0);
        }
    }
    if (_selBut) _selBut->gotoAndStop(1);

    _tuning = tuning;
    _noteSnds.clear();
    for (const Note* n : tuning->notes) {
        auto tone = std::make_unique<NoteSnd>(*n);
        // The raw pointer lets onToneEnded() tell which tone finished, so an end reported by a
        // tone that is no longer current is ignored.
        NoteSnd* raw = tone.get();
        tone->onEnded = [this, raw] { onToneEnded(raw); };
        _noteSnds.push_back(std::move(tone));
    }

    _sndButtons.clear();
    for (auto& v : _noteViews) removeChild(v.get());
    _noteViews.clear();
    if (!_guitView) return;
    for (std::size_t i = 0; i < tuning->notes.size(); ++i) {
        // Table entries count from 0 and artwork names from 1: an entry of 2 looks for "ns3" and
        // "soundBut3". A note without an entry uses its own index.
        const int k = (i < tuning->noteToButIndex.size() ? tuning->noteToButIndex[i] : int(i)) + 1;
        auto anchor = _guitView->findChild("ns" + std::to_string(k));
        auto button = _guitView->findChildAs<rt::MovieClip>("soundBut" + std::to_string(k));
        if (!anchor || !button) continue;  // a fault of the artwork; the string is left out
        auto badge =
            std::make_shared<NoteView>(*tuning->notes[i], anchor->width() * anchor->scaleY() * _guitView->scaleX());
        // The anchor lies inside the scaled picture and the badge is a child of this view, so the
        // position goes through global coordinates.
        rt::Point p = anchor->parent()->localToGlobal({anchor->x(), anchor->y()});
        p = globalToLocal(p);
        badge->setPosition(p.x + 2, p.y);
        addChild(badge);
        _noteViews.push_back(badge);
        _sndButtons.push_back(button);
        // A picture kept for another tuning still has its listeners. A second one on the same
        // button would handle each tap twice: the first call would select the string, the next
        // would find it selected and stop it.
        if (!_subscribed.count(button.get())) {
            rt::MovieClip* b = button.get();
            _subscribed[b] = button->addEventListener(rt::TouchEvent::TOUCH, [this, b](rt::Event& e) {
                if (static_cast<rt::TouchEvent&>(e).getTouch(*b, rt::TouchPhase::Ended)) onButtonTouched(b);
            });
        }
    }
}

// Moving from one string to another sends no STOP_PLAYING from here, so listeners must cope with a
// START_PLAYING while they are already in the playing state.
void NoteSndView::onButtonTouched(rt::MovieClip* button) {
    if (_currSound) _currSound->stop();
    if (_selBut) _selBut->gotoAndStop(1);
    if (button == _selBut) {
        stopPlaying();
        return;
    }
    _selBut = button;
    button->gotoAndStop(2);
    auto it = std::find_if(_sndButtons.begin(), _sndButtons.end(), [&](auto& b) { return b.get() == button; });
    const auto index = std::size_t(it - _sndButtons.begin());
    _currSound = index < _noteSnds.size() ? _noteSnds[index].get() : nullptr;
    if (!_currSound) return;
    rt::AudioOutput::instance().setAudioPlaybackMode(rt::AudioPlaybackMode::Media);
    const auto& settings = MainFacade::instance().settings;
    _currSound->play(settings ? settings->refFreq() : 440);
    rt::Event e(START_PLAYING, true);
    dispatchEvent(e);
}

void NoteSndView::onToneEnded(NoteSnd* tone) {
    // A tone that runs out ends like a tap on its string: the button and the view leave
    // their playing state.
    if (tone == _currSound) stopPlaying();
}

void NoteSndView::stopPlaying(bool noDispatch) {
    if (_currSound) _currSound->stop();
    if (_selBut) _selBut->gotoAndStop(1);
    // Cleared before the event goes out, so a listener that asks currNote() finds nothing playing.
    _currSound = nullptr;
    _selBut = nullptr;
    if (!noDispatch) {
        rt::Event e(STOP_PLAYING, true);
        dispatchEvent(e);
    }
}

// Each badge is set on each call, so one that matched the last detection turns red again when the
// note changes.
void NoteSndView::update(const FoundNoteVO* found) {
    for (std::size_t i = 0; i < _noteViews.size(); ++i) {
        auto& badge = _noteViews[i];
        if (found && found->note().equal(badge->note()))
            badge->updateProximity(found->proximity());
        else
            badge->updateProximity(1);
    }
}

void NoteSndView::updateNotation() {
    for (auto& v : _noteViews) v->refreshName();
}

rt::Point NoteSndView::getGearPoint() const {
    auto gear = _guitView ? _guitView->findChild("gearAnchor") : nullptr;
    // Without a picture or a gear in it, the middle of this view's top edge stands in.
    if (!gear) return localToGlobal({_w / 2, 0});
    rt::Rectangle b = gear->getBounds(_guitView.get());
    return _guitView->localToGlobal({b.x + b.width / 2, b.y + b.height / 2});
}
