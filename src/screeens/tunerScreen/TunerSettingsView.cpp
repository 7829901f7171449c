/*
 * Builds the panel as a column of two pickers, a pitch spinner and a reset button, and passes the
 * user's choices on to SettingsVO. Selecting an instrument refills the tuning picker, so the two
 * stay in step. Changes made from code run under _settingByCode, which makes the change handlers
 * return before they store anything. show measures and fills the panel, slides it in from the left
 * and takes over the back key. hide undoes that in reverse and removes the panel from its parent
 * once the slide ends; only a close by the user reports back and may switch capture on again.
 */
#include "screeens/tunerScreen/TunerSettingsView.hpp"

#include <algorithm>
#include <cmath>

#include "ColorConst.hpp"
#include "FlatButtonGpu.hpp"
#include "constants/Fonts.hpp"
#include "core/MainFacade.hpp"
#include "core/utils/MicController.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/controls/Buttons.hpp"
#include "runtime/controls/Layouts.hpp"
#include "runtime/controls/Navigator.hpp"
#include "runtime/controls/PopUps.hpp"
#include "runtime/controls/Scroller.hpp"
#include "runtime/controls/SpinnerList.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Shape.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/display/TextField.hpp"
#include "runtime/display/Texture.hpp"
#include "runtime/tween/Tween.hpp"
#include "screeens/tunerScreen/TunerArt.hpp"
#include "screeens/tunerScreen/TunerListRenderers.hpp"
#include "screeens/tunerScreen/TunerServices.hpp"
#include "view/BitmapUtil.hpp"
#include "view/MyPickerList.hpp"
#include "view/Sizes.hpp"
#include "view/getDPIScale.hpp"
#include "view/getNewSize.hpp"

namespace {

// Falls back to 60 while the facade has no sizes, so the panel can still be built and measured.
double tabWidth() {
    const auto& s = MainFacade::instance().sizes;
    return s ? s->tabWidth : 60;
}
double comboH() {
    const auto& s = MainFacade::instance().sizes;
    return s ? s->comboH() : 30;
}
// Requires a settings record, as it dereferences without a test; the constructor and show check
// for one before they come here.
SettingsVO& settings() {
    return *MainFacade::instance().settings;
}

// The pickers' pop-up: centred between margins, with the bottom margin read at each
// opening, so a banner that appeared or changed since the panel was built is cleared.
class BannerClearPopUps : public rt::VerticalCenteredPopUpContentManager {
protected:
    // The margins are set before the base class lays the list out, so that it works with the
    // current values and not with those of the last opening.
    void layout(rt::Control& content, rt::DisplayObject* source) override {
        marginTop = 20;
        marginLeft = marginRight = 25;
        marginBottom = TunerSettingsView::popUpBottomMargin();
        rt::VerticalCenteredPopUpContentManager::layout(content, source);
    }
};

// Text that lets touches through, so a drag that starts on a heading still reaches what lies
// behind it.
std::shared_ptr<rt::TextField> heading(const std::string& text, double w, double h) {
    rt::TextFormat f;
    f.font = Fonts::Verdana;
    f.size = 0.27 * tabWidth();
    f.color = 0xFFFFFF;
    f.verticalAlign = "center";
    auto t = std::make_shared<rt::TextField>(w, h, text, f);
    t->setTouchable(false);
    return t;
}

// Compares pointers, not contents: an equal but separate object is not found. Returns -1 for a
// missing item, which the pickers receive as their selected index.
template <class T>
int indexOf(const std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item) {
    auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? -1 : int(it - list.begin());
}

// The two pickers differ in the row renderer and in the type their labels unpack. The std::any
// must hold exactly that shared_ptr type; anything else, or a null pointer, gives an empty label.
std::shared_ptr<MyPickerList> makePicker(double width, bool tunings) {
    auto p = std::make_shared<MyPickerList>();
    const double butScale = std::min(getDPIScale(), 2.0);
    p->setPopUpContentManager(std::make_shared<BannerClearPopUps>());
    p->popUpContentManager()->overlayAlpha = 0.65;
    p->buttonSetup = [](rt::PushButton& b) {
        rt::TextFormat f;
        f.font = Fonts::Verdana;
        f.size = 0.5 * comboH();
        f.color = 0x000000;
        b.setLabelFormat(f);
        b.horizontalAlign = "left";
        b.paddingLeft = 12;
    };
    p->listSetup = [tunings](rt::ListControl& l) {
        if (tunings)
            l.setItemRendererFactory([] { return std::make_shared<ListTuningItemRenderer>(); });
        else
            l.setItemRendererFactory([] { return std::make_shared<ListInstrItemRenderer>(); });
    };
    if (tunings)
        p->labelFunction = [](const std::any& a) {
            const auto* t = std::any_cast<std::shared_ptr<TuningVO>>(&a);
            return t && *t ? (*t)->getListName() : std::string();
        };
    else
        p->labelFunction = [](const std::any& a) {
            const auto* i = std::any_cast<std::shared_ptr<BaseInstrument>>(&a);
            return i && *i ? (*i)->name : std::string();
        };
    // The width is divided by the scale applied next, so the picker is drawn at the width asked
    // for: 280 at scale 2 is laid out as 140 and shown as 280. The height is not divided, so it
    // does grow with the scale.
    p->setSize(width / butScale, comboH());
    p->setScale(butScale);
    return p;
}

// A row of radio buttons that keeps its group alive as long as the buttons.
class RadioRow : public rt::LayoutGroup {
public:
    // The CHANGE handler below points into this member, so the group has to live in the row and
    // not on the stack of the function that builds it.
    rt::ToggleGroup group;
};

}  // namespace

std::shared_ptr<rt::LayoutGroup> TunerSettingsView::createSoundSourceRow() {
    auto layout = std::make_shared<rt::HorizontalLayout>();
    layout->gap = 10;
    layout->horizontalAlign = "center";
    layout->verticalAlign = "middle";
    auto row = std::make_shared<RadioRow>();
    row->setLayout(layout);
    // The order fixes the meaning of the index: 0 stands for samples and 1 for generated sound,
    // both when the setting is read and when it is stored.
    for (const char* name : {"Audio Samples", "Tone Generator"}) {
        auto radio = std::make_shared<rt::Radio>(name);
        row->group.addItem(radio);
        row->addItem(radio);
    }
    const bool hasSettings = MainFacade::instance().settings != nullptr;
    // Showing the stored choice stores nothing.
    row->group.setSelectedIndex(hasSettings && settings().isGeneratedSound() ? 1 : 0);
    // Attached after the initial selection, which therefore cannot reach this handler. An index
    // below 0, with nothing selected, is ignored.
    row->group.addEventListener(rt::ControlEvent::CHANGE, [group = &row->group](rt::Event&) {
        if (MainFacade::instance().settings && group->selectedIndex() >= 0)
            settings().setIsGeneratedSound(group->selectedIndex() == 1);
    });
    return row;
}

// With a banner 50 high and a tabWidth of 60 this gives 50 + 90 = 140.
double TunerSettingsView::popUpBottomMargin() {
    return TunerServices::get().callBannerHeight() + 1.5 * tabWidth();
}

TunerSettingsView::TunerSettingsView(double w, double h) : _w(w), _h(h + 10) {
    const double S = tabWidth(), L = 0.27 * S;
    // Read at the end of the closing slide, not at its start, so a screen change or a deactivation
    // in between still counts.
    mayEnableMic = [] {
        auto& f = MainFacade::instance();
        return f.isAppActivated && (!f.navigator() || f.navigator()->activeScreenID() == "Tuner");
    };

    _bg = add<rt::Quad>(_w, _h, ColorConst::inst().TAB_BG_COLOR);
    _bg->setAlpha(0.97);
    _bg->setTouchable(false);

    vertContainer = std::make_shared<rt::ScrollContainer>();
    vertContainer->setPolicies(rt::Scroller::Policy::Off, rt::Scroller::Policy::On);
    auto layout = std::make_shared<rt::VerticalLayout>();
    layout->horizontalAlign = "left";
    layout->paddingLeft = 15;
    layout->paddingTop = S / 2;
    layout->gap = S / 8;
    vertContainer->setLayout(layout);
    vertContainer->setSize(_w, _h);
    addChild(vertContainer);

    // Takes 80% of the panel, 320 of 400, but no more than getNewSize(280) on wide panels.
    const double pickW = std::min(0.8 * _w, getNewSize(280));
    vertContainer->addItem(heading("Tuning", _w, 2 * L));
    _guitarsList = makePicker(pickW, false);
    vertContainer->addItem(_guitarsList);
    _tuningList = makePicker(pickW, true);
    vertContainer->addItem(_tuningList);
    vertContainer->addItem(heading("Reference Frequency", _w, 2 * L));

    container = std::make_shared<rt::Sprite>();
    // The row's extent: the column's width and the spinner's height.
    _rowArea = container->add<rt::Quad>(_w - 15, 1.5 * S, 0);
    _rowArea->setAlpha(0);
    _rowArea->setTouchable(false);
    _a4Label = heading("A4 = ", S, 2 * L);
    container->addChild(_a4Label);
    _freqList = std::make_shared<rt::SpinnerList>();
    std::vector<int> refs;
    // One entry for each whole number from MIN_REF to MAX_REF, so index and frequency convert by
    // adding or subtracting MIN_REF: 440 is at index 25.
    for (int r = MIN_REF; r <= MAX_REF; ++r) refs.push_back(r);
    _freqList->setDataProvider(rt::ListCollection::of(refs));
    _freqList->labelFunction = [](const std::any& a) {
        const int* v = std::any_cast<int>(&a);
        return v ? std::to_string(*v) + " HZ" : std::string();
    };
    const double spinW = 2 * S, spinH = 1.5 * S;
    _freqList->setSize(spinW, spinH);
    _freqList->setBackgroundSkin(nullptr);
    // The setup is handed a general Control; one that is not a PushButton is left as it is.
    _freqList->setItemRendererSetup([spinW](rt::Control& c) {
        if (auto* b = dynamic_cast<rt::PushButton*>(&c)) {
            rt::TextFormat f;
            f.font = "Helvetica";
            f.size = std::min(spinW / 4, getNewSize(16));
            f.color = 0xFFFFFF;
            f.align = "center";
            b->clearStyles();
            b->setLabelFormat(f);
        }
    });
    rt::Shape box;
    box.graphics().lineStyle(2, 0xFFFFFF);
    // The 2-px line is centred on its path, so a rectangle from 1 to 39 paints 0 to 2 and 38 to
    // 40.
    box.graphics().drawRect(1, 1, 38, 38);
    // The centre stops short of the 2-px line on every side, so the line keeps its width
    // on all four edges however far the square is stretched.
    auto overlay = std::make_shared<rt::NineSliceImage>(rt::Texture::fromBitmap(BitmapUtil::createBitmap(box)),
                                                        rt::Rectangle{2, 2, 36, 36});
    overlay->setAlpha(0.6);
    _freqList->setSelectionOverlaySkin(overlay);
    container->addChild(_freqList);
    vertContainer->addItem(container);

    _btnReset = std::make_shared<FlatButtonGpu>(2 * S, 0.5 * S, "Reset");
    vertContainer->addItem(_btnReset);
    _btnReset->addEventListener(rt::Button::TRIGGERED, [this](rt::Event&) { onReset(); });

    _btnClose = iconButton("closeIcon", S / 2, S / 2);
    addChild(_btnClose);
    // Stops the event here so that no later listener acts on the same press while the panel is
    // closing.
    _btnClose->addEventListener(rt::Button::TRIGGERED, [this](rt::Event& e) {
        e.stopImmediatePropagation();
        userClose();
    });
    placeClose();

    if (MainFacade::instance().settings) {
        _settingByCode = true;
        // A stored value outside the range is shown at the nearest end, 400 as 415, because the
        // index must fall inside the list. The record itself is not changed.
        _freqList->setSelectedIndex(std::clamp(settings().refFreq(), MIN_REF, MAX_REF) - MIN_REF, false);
        _settingByCode = false;
    }
    _freqList->addEventListener(rt::ControlEvent::CHANGE, [this](rt::Event&) { onFreqChanged(); });
    resize();
}

// The key listener captures this and sits on a dispatcher that can outlive the panel, so it has to
// be removed here.
TunerSettingsView::~TunerSettingsView() {
    stopKeys();
}

// With a panel 400 wide and a button of 30, the button goes to x 365, y 5. For a label of 60 and a
// spinner of 120 the row starts at (385 - 180) / 2 = 102.5; a row wider than the column starts at
// 0.
void TunerSettingsView::placeClose() {
    const double bw = _btnClose->width();
    _btnClose->setPosition(_w - bw - bw / 6, bw / 6);
    // The reference row is centred in the column.
    // The spinner's explicit size: its measured one comes with its first validation.
    const double rowW = _a4Label->width() + _freqList->explicitWidth();
    const double colW = _w - 15;
    _rowArea->setSize(colW, _freqList->explicitHeight());
    _a4Label->setPosition(std::max(0.0, (colW - rowW) / 2), (_freqList->explicitHeight() - _a4Label->height()) / 2);
    _freqList->setX(_a4Label->x() + _a4Label->width());
}

void TunerSettingsView::show(rt::DisplayObjectContainer& target, std::function<void()> onClosed) {
    _onClosed = std::move(onClosed);
    MicController::inst().setEnabled(false);
    // Reached when the panel is opened again before an earlier close has finished, or while it is
    // still open. It is taken out first and then added anew, which puts it on top.
    if (parent()) {
        removeFromParent();
        // The target may be another size than when the panel was built.
        if (auto* c = dynamic_cast<rt::Control*>(&target)) {
            _w = c->actualWidth() > 0 ? c->actualWidth() : _w;
            _h = c->actualHeight() > 0 ? c->actualHeight() : _h;
        } else {
            _w = target.width();
            _h = target.height();
        }
        _bg->setSize(_w, _h);
    }
    target.addChild(sharedFromThis());
    setX(-_w);
    _slide = rt::Tweener::main().to(std::static_pointer_cast<rt::PropertyTarget>(sharedFromThis()), 1, {{"x", 0}});

    // Drops the listener of an earlier opening, so a second show cannot leave two of them on the
    // dispatcher.
    stopKeys();
    std::shared_ptr<rt::EventDispatcher> keys = MainFacade::instance().nativeStage();
    if (!keys) keys = rt::keySource();
    if (keys) {
        _keys = keys;
        // Ahead of the screen's handler and of the pickers' pop-ups: the back key closes the
        // whole panel, open list and all, in one press.
        _keyListener = keys->addEventListener(
            rt::KeyboardEvent::KEY_DOWN, [this](rt::Event& e) { onKey(e); },
            rt::PopUpContentManager::BACK_KEY_PRIORITY + 1);
    }

    // The change handlers are attached at every opening (a close detaches the tuning
    // picker's), each at most once.
    if (!_instrumentChange)
        _instrumentChange =
            _guitarsList->addEventListener(rt::ControlEvent::CHANGE, [this](rt::Event&) { onInstrumentChanged(); });
    if (!_tuningChange)
        _tuningChange =
            _tuningList->addEventListener(rt::ControlEvent::CHANGE, [this](rt::Event&) { onTuningChanged(); });

    // Without a record the panel still opens and listens for keys, but its pickers stay as they
    // were.
    if (!MainFacade::instance().settings) return;
    _settingByCode = true;
    auto& s = settings();
    _guitarsList->setDataProvider(rt::ListCollection::of(s.instrumentSettings));
    _guitarsList->setSelectedIndex(indexOf(s.instrumentSettings, s.tuningInstrument()));
    _settingByCode = false;
    fillTunings();
}

// Expects the current instrument to be in the record already, since the rows come from it. A
// tuning that is not among the rows gives index -1.
void TunerSettingsView::fillTunings() {
    auto& s = settings();
    _settingByCode = true;
    const auto& rows = s.tuningInstrument()->tunningSettings;
    _tuningList->setDataProvider(rt::ListCollection::of(rows));
    _tuningList->setSelectedIndex(indexOf(rows, s.guitarTuning()));
    _settingByCode = false;
}

// The instrument is stored before the refill, because fillTunings reads it back from the record;
// the other way round the old instrument's tunings would be listed.
void TunerSettingsView::onInstrumentChanged() {
    if (_settingByCode) return;
    const auto* inst = std::any_cast<std::shared_ptr<BaseInstrument>>(&_guitarsList->selectedItem());
    if (!inst || !*inst) return;
    settings().setTuningInstrument(*inst);
    fillTunings();
}

void TunerSettingsView::onTuningChanged() {
    if (_settingByCode) return;
    const auto* t = std::any_cast<std::shared_ptr<TuningVO>>(&_tuningList->selectedItem());
    // Group headings and entries without an id are not tunings to store, so selecting one leaves
    // the record untouched.
    if (!t || !*t || (*t)->isTitleOnly || (*t)->id().empty()) return;
    settings().setGuitarTuning(*t);
}

void TunerSettingsView::onFreqChanged() {
    if (_settingByCode) return;
    const int* v = std::any_cast<int>(&_freqList->selectedItem());
    if (v) settings().setRefFreq(*v);
}

// The record is reset first and the controls are then set from it, so they show what was really
// stored. fillTunings comes last, as it raises and lowers the flag by itself.
void TunerSettingsView::onReset() {
    auto& s = settings();
    s.setRefFreq(SettingsVO::DEFAULT_REF_FREQ);
    s.resetTuning();
    _settingByCode = true;
    _guitarsList->setSelectedIndex(indexOf(s.instrumentSettings, s.tuningInstrument()));
    _freqList->setSelectedIndex(s.refFreq() - MIN_REF);
    _settingByCode = false;
    fillTunings();
}

void TunerSettingsView::onKey(rt::Event& e) {
    // The cast holds because this handler is registered for KEY_DOWN alone.
    auto& key = static_cast<rt::KeyboardEvent&>(e);
    if (key.keyCode() != rt::Keyboard::BACK && key.keyCode() != rt::Keyboard::LEFT) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    userClose();
}

// May be called repeatedly: a zero id or a dispatcher that is already gone skips the removal, and
// both fields end up cleared.
void TunerSettingsView::stopKeys() {
    if (auto k = _keys.lock(); k && _keyListener) k->removeEventListener(_keyListener);
    _keyListener = 0;
    _keys.reset();
}

void TunerSettingsView::userClose() {
    hide(true);
}

void TunerSettingsView::close() {
    hide(false);
}

void TunerSettingsView::resetAndHide() {
    hide(false);
}

void TunerSettingsView::hide(bool userClosed) {
    // The id goes back to 0 so that the next show attaches the handler again. The instrument
    // picker's handler stays attached across closings.
    if (_tuningChange) _tuningList->removeEventListener(_tuningChange);
    _tuningChange = 0;
    stopKeys();
    rt::TweenOptions o;
    std::weak_ptr<rt::DisplayObject> self = sharedFromThis();
    // Runs after the 0.5 slide. The weak pointer is tested before this is used, as the panel may
    // have been destroyed meanwhile.
    o.onComplete = [this, self, userClosed] {
        if (!self.lock()) return;
        // The panel may close after the tuner was left or the app went to the background;
        // capture then stays off.
        if (userClosed && mayEnableMic && mayEnableMic()) MicController::inst().setEnabled(true);
        removeFromParent();
    };
    _slide =
        rt::Tweener::main().to(std::static_pointer_cast<rt::PropertyTarget>(sharedFromThis()), 0.5, {{"x", -_w}}, o);
    _tuningList->closeList();
    _guitarsList->closeList();
    if (userClosed && _onClosed) {
        // Calls a copy: the callback may open the panel again, which replaces _onClosed, and the
        // function must not be destroyed while it runs. It is called as the slide starts, before
        // capture can come back on.
        auto cb = _onClosed;
        cb();
    }
}

// Takes the visible area only when the parent is a LayoutGroup inside a Scroller and both sides
// are finite and positive. Otherwise, as in the constructor, where there is no parent yet, the
// present size is kept and only the layout is repeated.
void TunerSettingsView::resize() {
    auto* group = dynamic_cast<rt::LayoutGroup*>(parent());
    auto* scroller = group ? dynamic_cast<rt::Scroller*>(group->parent()) : nullptr;
    if (scroller) {
        const double vw = group->visibleWidth(), vh = group->visibleHeight();
        if (std::isfinite(vw) && vw > 0 && std::isfinite(vh) && vh > 0) {
            _w = vw;
            _h = vh;
            _bg->setSize(_w, _h);
        }
    }
    vertContainer->setSize(_w, _h);
    container->setX(0);
    placeClose();
}
