/*
 * Shows the detected note on several child views and switches between listening and playing a
 * tone. initializeCont builds the first children and puts off the rest to secondStage, which sets
 * _initComplete; until then resize and refreshData do nothing. Detection results enter through
 * update, are turned into a note and reach the children through show, while the frequency read-out
 * glides to its value by a tween on the "freq" property. While a tone plays, _isPlaying makes
 * update drop results and the microphone is locked. Delayed callbacks test _alive before they
 * touch the view.
 */
#include "screeens/tunerScreen/TunnerGuitView.hpp"

#include <algorithm>
#include <cmath>

#include "FlatButtonGpu.hpp"
#include "constants/Fonts.hpp"
#include "core/MainFacade.hpp"
#include "core/utils/MicController.hpp"
#include "core/utils/NoteDetector.hpp"
#include "main/SyncModel.hpp"
#include "model/InstrumentBassGuitar4.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/controls/Layouts.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/display/TextField.hpp"
#include "runtime/tween/Tween.hpp"
#include "screeens/tunerScreen/BassOptimizeControl.hpp"
#include "screeens/tunerScreen/HZView.hpp"
#include "screeens/tunerScreen/NoteSndView.hpp"
#include "screeens/tunerScreen/NotesListView.hpp"
#include "screeens/tunerScreen/TunerArt.hpp"
#include "screeens/tunerScreen/TunerSettingsView.hpp"
#include "screeens/tunerScreen/VoulumeControl.hpp"
#include "view/MLabel.hpp"
#include "view/Sizes.hpp"
#include "view/getNewSize.hpp"

namespace {

// The defaults apply until the facade has sizes; units() then replaces all three together.
struct Units {
    double S = 60, m = 480, M = 800;
};

Units units() {
    Units u;
    if (const auto& s = MainFacade::instance().sizes) {
        u.S = s->tabWidth;
        u.m = s->minLength();
        u.M = s->maxLength();
    }
    return u;
}

// May return null, so callers either test the result or fall back to a multiplier of 1 and a
// reference of 440.
SettingsVO* settings() {
    return MainFacade::instance().settings.get();
}

}  // namespace

TunnerGuitView::TunnerGuitView() = default;

TunnerGuitView::~TunnerGuitView() = default;

// An explicit size that was never set is NaN; the measured size is used then.
double TunnerGuitView::W() const {
    return std::isnan(explicitWidth()) ? actualWidth() : explicitWidth();
}
double TunnerGuitView::H() const {
    return std::isnan(explicitHeight()) ? actualHeight() : explicitHeight();
}
double TunnerGuitView::stageW() const {
    return stage() ? stage()->stageWidth() : W();
}

std::string TunnerGuitView::readoutText(double freq) {
    // Cut on the decimal text: binary arithmetic would take 32.05 to 32.04.
    std::string t = Note::freqToText(freq);
    // Keeps at most two decimals without rounding: "329.6276" becomes "329.62" and "82.40" becomes
    // "82.4". Zeros are dropped only after a point, so "100" stays whole, and "440.00" loses its
    // point as well. A small negative such as "-0.004" shrinks to "-0", which is then shown as
    // "0".
    if (auto dot = t.find('.'); dot != std::string::npos) {
        t.resize(std::min(t.size(), dot + 3));
        while (t.back() == '0') t.pop_back();
        if (t.back() == '.') t.pop_back();
    }
    if (t == "-0") t = "0";
    return "HZ " + t;
}

void TunnerGuitView::initializeCont(double height) {
    setHeight(height);
    auto& facade = MainFacade::instance();
    // The handlers capture this, so their registrations are held in members of the view.
    _tuningListener = rt::ScopedListener(
        facade, facade.addEventListener(SettingsVO::TuningChanged, [this](rt::Event&) { onTuningChanged(); }));
    _notationListener = rt::ScopedListener(
        facade, facade.addEventListener(SettingsVO::NOTATION_CHANGED, [this](rt::Event&) { onNotationChanged(); }));
    auto& store = SyncModel::inst();
    _fieldListener =
        rt::ScopedListener(store, store.addEventListener(SyncModel::ON_FIELD_CHANGED, [this](rt::Event& e) {
            const auto* field = rt::eventData<std::string>(e);
            // Other fields of the store, and events without a field name, leave the reference
            // label alone.
            if (field && *field == SettingsVO::REFERENCE_FREQ_FIELD) refreshData();
        }));
    setPolicies(Policy::Off, Policy::Off);
    setLayout(std::make_shared<rt::AnchorLayout>());

    const Units u = units();
    const double wb = 0.75 * u.m;
    // For a longer side of 800 this is 360 in portrait and 400 otherwise. It is fixed here and
    // used again in resize for the volume control's height.
    _hp = (facade.isPortrait() ? 0.45 : 0.5) * u.M;
    _noteSndView = std::make_shared<NoteSndView>(_hp, wb);
    _noteSndView->addEventListener(NoteSndView::START_PLAYING, [this](rt::Event&) { onStartStopPlaying(true); });
    _noteSndView->addEventListener(NoteSndView::STOP_PLAYING, [this](rt::Event&) { onStartStopPlaying(false); });
    _noteSndView->setY(20);
    addItem(_noteSndView);

    // Created now although it is added only in secondStage, because update and show use it without
    // a test.
    _hzView = std::make_shared<HZView>(wb);
    _hzView->initChildren();

    std::weak_ptr<bool> alive = _alive;
    rt::Loop::main().setTimeout(20, [this, alive] {
        if (alive.lock()) secondStage();
    });

    bassContrl = std::make_shared<BassOptimizeControl>(std::min(0.75 * u.S, getNewSize(50)));
    addItem(bassContrl);
    volumeControl = std::make_shared<VoulumeControl>(*content(), 0.5 * u.S, std::min(0.7 * _hp, 0.45 * u.m));
    addItem(volumeControl);
}

void TunnerGuitView::secondStage() {
    const Units u = units();
    _guitNoteListView = std::make_shared<NotesListView>(u.S, stageW());
    _guitNoteListView->initializeCnt();
    addItem(_guitNoteListView);
    // Brings the children up to the current tuning. The resize inside it returns at once, as
    // _initComplete is still false; the one at the end does the layout.
    onTuningChanged();
    addItem(_hzView);

    _labelHZ = std::make_shared<MLabel>("Hz");
    rt::TextFormat f;
    f.font = Fonts::DIGIT;
    f.size = 0.3 * u.S;
    f.color = 0xFFFFFF;
    _labelHZ->setTextFormat(f);
    addItem(_labelHZ);

    btnGear = iconButton("SettingsGearButton", 0.44 * u.S, 0.44 * u.S);
    btnGear->addEventListener(rt::Button::TRIGGERED, [this](rt::Event&) { onButtonGearClick(); });
    addItem(btnGear);
    btnMic = iconButton("MicButton", 0.5 * u.S, 0.5 * u.S);
    btnMic->setVisible(false);
    btnMic->addEventListener(rt::Button::TRIGGERED, [this](rt::Event&) { onButMicClick(); });
    addItem(btnMic);

    rt::TextFormat rf;
    rf.font = Fonts::Verdana;
    rf.size = 0.65 * 0.25 * u.S;
    rf.color = 0xFFFFFF;
    rf.align = "right";
    rf.verticalAlign = "center";
    label_a4Ref = std::make_shared<rt::TextField>(2 * u.S, 0.25 * u.S, "A4 = 440", rf);
    label_a4Ref->setTouchable(false);
    addItem(label_a4Ref);

    // Must follow the creation of every child that resize and refreshData use, since they do not
    // test most of those pointers.
    _initComplete = true;
    resize();
    refreshData();
}

void TunnerGuitView::update(const PeachRes* r, double) {
    if (_isPlaying) return;
    // With nothing found, two views are cleared, while the note strip and the read-out are not
    // touched and keep the last reading.
    if (!r || !r->foundPeach) {
        _hzView->update(nullptr);
        _noteSndView->update(nullptr);
        return;
    }
    const auto* s = settings();
    auto f = NoteDetector::findNote(r->foundPeach->freq, s ? s->refMultiplier() : 1);
    // The found note lives in the local f, so the pointer is good only for the duration of the
    // call.
    show(f ? &*f : nullptr);
}

void TunnerGuitView::show(const FoundNoteVO* f) {
    _noteSndView->update(f);
    if (_guitNoteListView) _guitNoteListView->drawNote(f);
    _hzView->update(f);
    updatehzField(f);
}

void TunnerGuitView::updatehzField(const FoundNoteVO* f) {
    // The same frequency as last time leaves a running glide undisturbed; starting it again for
    // each result would keep it from arriving.
    if (!f || f->freq() == foundNote_freq) return;
    foundNote_freq = f->freq();
    auto& tw = rt::Tweener::main();
    // Two tweens writing "freq" at once would pull the read-out back and forth, so the old one
    // goes first. The new one starts from wherever _freq stands.
    tw.killTweensOf(this);
    const double target = f->freq();
    rt::TweenOptions o;
    std::weak_ptr<bool> alive = _alive;
    // Eased arithmetic may miss the end by a hair; the read-out ends on the frequency.
    o.onComplete = [this, alive, target] {
        if (alive.lock()) setFreq(target);
    };
    tw.to(std::static_pointer_cast<rt::PropertyTarget>(sharedFromThis()), 0.6, {{"freq", target}}, o);
}

void TunnerGuitView::setFreq(double v) {
    _freq = v;
    _freqShown = true;
    // The label exists only after secondStage; before that just the value is kept.
    if (_labelHZ) _labelHZ->setText(readoutText(v));
}

void TunnerGuitView::refreshData() {
    if (!_initComplete) return;
    const int ref = settings() ? settings()->refFreq() : 440;
    // The label shows only a reference that differs from 440, for example "A4 = 442Hz".
    if (ref != 440) {
        label_a4Ref->setText("A4 = " + std::to_string(ref) + "Hz");
        label_a4Ref->setVisible(true);
    } else {
        label_a4Ref->setVisible(false);
    }
}

void TunnerGuitView::onTuningChanged() {
    auto* s = settings();
    if (!s) return;
    _noteSndView->refresh(s->guitarTuning(), s->tuningInstrument());
    resize(true);
    // The cast succeeds for InstrumentBassGuitar4 and anything derived from it; a null instrument
    // counts as no bass.
    bassContrl->changeToggle(dynamic_cast<InstrumentBassGuitar4*>(s->tuningInstrument().get()) != nullptr);
}

void TunnerGuitView::onNotationChanged() {
    if (_guitNoteListView) _guitNoteListView->updateNotation();
    _noteSndView->updateNotation();
}

void TunnerGuitView::onStartStopPlaying(bool start) {
    try {
        volumeControl->changeRealDB(0);
        if (!start) {
            leaveToneMode(MainFacade::instance().isAppActivated);
            return;
        }
        // Set before the microphone is touched, so a result that still arrives is dropped by
        // update and cannot overwrite the played note.
        _isPlaying = true;
        auto& mic = MicController::inst();
        mic.setLock(true);
        mic.setEnabled(false);
        if (const Note* note = _noteSndView->currNote()) {
            const auto* s = settings();
            // The played note is shown as if it had been detected, at its frequency times the
            // reference multiplier: 440 with 1.005 gives 442.2.
            FoundNoteVO f(*note, 0, note->freq() * (s ? s->refMultiplier() : 1));
            show(&f);
        }
        _hzView->setAlpha(0.5);
        if (_guitNoteListView) _guitNoteListView->setAlpha(0.5);
        if (btnMic) {
            btnMic->setVisible(true);
            btnMic->setAlpha(0.85);
        }
    } catch (...) {
        // A failure while changing modes leaves the flags set so far.
    }
}

// Undoes what starting a tone set up. The lock is released in either case, while enableMic decides
// whether capture also starts, so leaving in the background can keep it off.
void TunnerGuitView::leaveToneMode(bool enableMic) {
    _isPlaying = false;
    _hzView->setAlpha(1);
    if (_guitNoteListView) _guitNoteListView->setAlpha(1);
    if (btnMic) btnMic->setVisible(false);
    auto& mic = MicController::inst();
    mic.setLock(false);
    if (enableMic) mic.setEnabled(true);
}

void TunnerGuitView::stopPlay(bool noDispatch) {
    _noteSndView->stopPlaying(noDispatch);
    // With noDispatch the mode is left here, without waiting for STOP_PLAYING, and capture is not
    // switched on. The _isPlaying test skips this if the mode has already been left.
    if (noDispatch && _isPlaying) leaveToneMode(false);
}

void TunnerGuitView::closeTunerSettingsView() {
    if (_tunerSettingsView) _tunerSettingsView->close();
}

void TunnerGuitView::onButMicClick() {
    // The mode itself changes when STOP_PLAYING comes back to onStartStopPlaying.
    _noteSndView->stopPlaying();
}

void TunnerGuitView::onButtonGearClick() {
    // Built at the first click and reused afterwards, so the size given here is only its first
    // one.
    if (!_tunerSettingsView) _tunerSettingsView = std::make_shared<TunerSettingsView>(W(), H());
    std::weak_ptr<bool> alive = _alive;
    // The panel is shared and its callback may run after this view is gone, hence the test. It
    // runs only for a close by the user, so closeTunerSettingsView sends no TUNER_SETTINGS_CLOSED.
    _tunerSettingsView->show(*content(), [this, alive] {
        if (!alive.lock()) return;
        rt::Event e(TUNER_SETTINGS_CLOSED, true);
        dispatchEvent(e);
    });
    rt::Event e(TUNER_SETTINGS_OPENED, true);
    dispatchEvent(e);
    _noteSndView->stopPlaying();
}

void TunnerGuitView::resize(bool) {
    if (!_initComplete || !isOnStage()) return;
    const Units u = units();
    const double w = W(), h = H(), ws = stageW();
    if (_tunerSettingsView) _tunerSettingsView->resize();

    auto& facade = MainFacade::instance();
    // In landscape only 65% of the picture's height counts: it is scaled by that part, and the
    // remainder hangs below the bottom edge.
    const double k = facade.isPortrait() ? 1 : 0.65;
    const double B = (w > h ? 0.45 : 0.55) * h;
    auto& pic = *_noteSndView;
    // Dividing by the present scale gives the unscaled size, so repeated calls do not compound. In
    // portrait with h 800 and shorter side 480, a 200 by 400 picture gets min(360 / 200, 440 /
    // 400) = 1.1.
    const double uw = pic.width() / pic.scaleX(), uh = pic.height() / pic.scaleY();
    if (uw > 0 && uh > 0) pic.setScale(std::min(0.75 * u.m / uw, B / (uh * k)));

    bassContrl->setPosition(w - bassContrl->width() - u.S / 6, bassContrl->height() / 2);
    volumeControl->setY(h - volumeControl->height() - 0.1 * u.S);
    volumeControl->resize(volumeControl->w(), 0.7 * _hp);
    pic.setPosition((ws - pic.width()) / 2, h - pic.height() * k + 4);
    // Centres the control in the gap left of the picture, but no further right than its own width:
    // a gap of 100 and a width of 30 give min(35, 30) = 30. The picture must be placed first.
    volumeControl->setX(std::min(pic.x() * 0.5 - volumeControl->width() * 0.5, volumeControl->width()));

    _hzView->setPosition(ws / 2 - _hzView->contW() / 2, pic.y() - _hzView->contH() - 4);
    // Keeps the last reading; "Hz" only stands until a frequency has been shown.
    if (!_freqShown) _labelHZ->setText("Hz");
    // Brings the label's measurements up to date before its height is used below.
    _labelHZ->validate();
    _labelHZ->setPosition(_hzView->x(), _hzView->y() - _labelHZ->height() * 7 / 6);

    auto& strip = *_guitNoteListView;
    double sy = _hzView->y() * 0.65 - strip.heightOrig() * 0.5;
    // Happens only when the read-out lies far enough above the top edge: at y -100 with a strip 60
    // high, sy is -95, and the strip goes to 0 instead.
    if (sy > _hzView->y()) sy = 0;
    strip.setPosition((w - strip.origWidth()) / 2, sy);

    const double gw = std::max(getNewSize(36), pic.width() * 0.13);
    btnGear->setWidth(gw);
    btnGear->setHeight(gw);
    // The gear's point moves with the picture, so it is read after the picture has been scaled and
    // placed, then converted to the content's coordinates to centre the button on it.
    rt::Point g = content()->globalToLocal(pic.getGearPoint());
    btnGear->setPosition(g.x - btnGear->width() / 2, g.y - btnGear->height() / 2);

    btnMic->setPosition(pic.x() + pic.width() / 2 - btnMic->width() / 2, bassContrl->y());
    label_a4Ref->setPosition(w - label_a4Ref->width() - 0.5 * u.S, h - u.S / 2);
}

// Together with setNumberProperty this lets the tweener drive "freq" by name; other names go to
// the base class, so its own properties can still be animated.
bool TunnerGuitView::getNumberProperty(const std::string& name, double& out) const {
    if (name == "freq") {
        out = _freq;
        return true;
    }
    return rt::ScrollContainer::getNumberProperty(name, out);
}

bool TunnerGuitView::setNumberProperty(const std::string& name, double value) {
    if (name == "freq") {
        setFreq(value);
        return true;
    }
    return rt::ScrollContainer::setNumberProperty(name, value);
}
