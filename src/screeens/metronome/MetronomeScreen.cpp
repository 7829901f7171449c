/*
 * Runs the metronome page: it builds the dial, the beats-per-bar spinner, the row of cells and the
 * swing bar when the page has come in, and drives sound and display from them. The dial and the
 * spinner end in reset and start, which hand tempo and beat count to the click engine and open a
 * channel on the dynamic sound. From then on sample requests pull clicks from the engine, which
 * asks the cells for their accent levels, while onFrame turns the channel's played frames into a
 * beat and a thumb position. start does not clear the display's counters, so reset must come
 * before it.
 */
#include "screeens/metronome/MetronomeScreen.hpp"

#include <algorithm>
#include <string>

#include "constants/Fonts.hpp"
#include "core/MainFacade.hpp"
#include "core/utils/MicController.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Shape.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/display/Texture.hpp"
#include "view/BitmapUtil.hpp"
#include "view/Sizes.hpp"
#include "view/getNewSize.hpp"

namespace metronome_clicks {
// Without extern, a const array at namespace scope would be private to this source file. Since the
// arrays have no known bound here, sizeof cannot be used and the lengths come as separate symbols.
extern const unsigned char click1[], click2[], click3[];
extern const std::size_t click1Size, click2Size, click3Size;
}  // namespace metronome_clicks

namespace {

// Falls back to 60 while the shared sizes do not exist, so layout can still be worked out.
double tabWidth() {
    auto& sizes = MainFacade::instance().sizes;
    return sizes ? sizes->tabWidth : 60;
}

// The beats-per-bar spinner's selection mark: a white outline square, stretched by a
// nine-slice grid so that its line keeps its width.
std::shared_ptr<rt::DisplayObject> selectionMark() {
    rt::Shape square;
    square.graphics().lineStyle(2, 0xFFFFFF);
    square.graphics().drawRect(0, 0, 40, 40);
    auto mark = std::make_shared<rt::NineSliceImage>(rt::Texture::fromBitmap(BitmapUtil::createBitmap(square)),
                                                     rt::Rectangle{2, 2, 38, 38});
    mark->setAlpha(0.6);
    // The mark lies over the list, so it must not take the touches meant for the rows.
    mark->setTouchable(false);
    return mark;
}

}  // namespace

// The span points straight into the embedded array and owns nothing; the array has static
// lifetime, so the span stays valid.
std::span<const std::uint8_t> MetronomeScreen::s1() { return {metronome_clicks::click1, metronome_clicks::click1Size}; }
std::span<const std::uint8_t> MetronomeScreen::s2() { return {metronome_clicks::click2, metronome_clicks::click2Size}; }
std::span<const std::uint8_t> MetronomeScreen::s3() { return {metronome_clicks::click3, metronome_clicks::click3Size}; }

MetronomeScreen::MetronomeScreen() {
    // The engine asks for the level while it writes, so an accent changed on a cell is picked up
    // without restarting the stream. A cell number outside the row gives 0, which is silence.
    _engine.levelOf = [this](int cell) {
        return cell >= 0 && std::size_t(cell) < _beatViews.size() ? _beatViews[cell]->beatCount() : 0;
    };
    addEventListener(TRANSITION_IN_COMPLETE, [this](rt::Event&) {
        MicController::inst().setEnabled(false);
        // The transition can complete again on a later visit; the flag keeps a second set of
        // controls from being added.
        if (!_built) buildControls();
        initialized = true;
    });
    addEventListener(TRANSITION_OUT_COMPLETE, [this](rt::Event&) { disposeScr(); });
    initClose();
}

MetronomeScreen::~MetronomeScreen() { stopSound(); }

void MetronomeScreen::initialize() {
    for (auto bytes : {s1(), s2(), s3()}) {
        auto sound = rt::Sound::fromWav(bytes);
        // A click that cannot be read plays as silence.
        mSounds.push_back(sound ? sound : rt::Sound::fromFrames({}));
    }
    _engine.setClicks(mSounds);
    _sound = rt::DynamicSound::create();
}

// The order at the end matters: layoutControls gives the swing bar its width, and refreshBeats
// then divides that width among the cells.
void MetronomeScreen::buildControls() {
    _built = true;
    double tw = tabWidth();
    _beatSize = 0.7 * tw;

    _timeLine = std::make_shared<MetronomeTimeline>();
    addChild(_timeLine);
    _beatCont = std::make_shared<rt::Sprite>();
    addChild(_beatCont);

    bpmContrl = std::make_shared<BPMController>();
    addChild(bpmContrl);
    // A press always ends the old stream and clears the counters; whether a new one begins depends
    // on the state the dial has by then.
    bpmContrl->addEventListener(BPMController::ON_PLAY, [this](rt::Event&) {
        stopSound();
        reset();
        if (bpmContrl->isPlaying) start();
    });
    // Turning the dial silences the clicks at once. While it turns just the label follows, and the
    // new tempo reaches the engine through reset when the change finishes.
    bpmContrl->addEventListener(BPMController::ON_CHANGE_START, [this](rt::Event&) { stopSound(); });
    bpmContrl->addEventListener(BPMController::ON_CHANGE, [this](rt::Event&) {
        bpsLabel->setText(std::to_string(int(bpmContrl->currentBeats)));
    });
    bpmContrl->addEventListener(BPMController::ON_CHANGE_FINISH, [this](rt::Event&) {
        reset();
        if (bpmContrl->isPlaying) start();
    });

    double fontSize = getNewSize(30);
    rt::TextFormat f;
    f.font = Fonts::Verdana;
    f.size = fontSize;
    f.color = 0xFFFFFF;
    f.align = "center";
    bpsLabel = std::make_shared<rt::TextField>(6 * fontSize, 2 * fontSize,
                                               std::to_string(int(bpmContrl->currentBeats)), f);
    bpsLabel->setTouchable(false);
    addChild(bpsLabel);

    beatList = std::make_shared<rt::SpinnerList>();
    beatList->setSize(tw, 1.5 * tw);
    beatList->setBackgroundSkin(rt::makeRectSkin(10, 10, 0, 0));
    beatList->setSelectionOverlaySkin(selectionMark());
    std::vector<int> counts;
    for (int n = 1; n <= 12; ++n) counts.push_back(n);
    beatList->setDataProvider(rt::ListCollection::of(counts));
    // any_cast throws on another type, so the data provider must hold plain ints.
    beatList->labelFunction = [](const std::any& a) { return std::to_string(std::any_cast<int>(a)); };
    double rowFont = std::min(tw / 4, getNewSize(16));
    // rowFont is captured by value because the list may set up rows after this method has
    // returned.
    beatList->setItemRendererSetup([rowFont](rt::Control& c) {
        if (auto* r = dynamic_cast<rt::DefaultListItemRenderer*>(&c)) {
            // Plain numbers in every state: the white square marks the selection.
            r->clearStyles();
            rt::TextFormat lf;
            lf.font = "Helvetica";
            lf.size = rowFont;
            lf.color = 0xFFFFFF;
            lf.align = "center";
            r->setLabelFormat(lf);
            r->horizontalAlign = "center";
        }
    });
    beatList->addEventListener(rt::ControlEvent::CHANGE, [this](rt::Event&) { onBeatsChosen(); });
    addChild(beatList);

    layoutControls();
    refreshBeats();
    // Rows count from 0 and beats from 1, so 3 beats select row 2.
    beatList->setSelectedIndex(_beatNumber - 1, false);
}

// An index of -1 would give 0 beats, which the clamp raises to 1; refreshBeats needs at least one
// cell. The engine takes the new count in start, after the old stream has been stopped.
void MetronomeScreen::onBeatsChosen() {
    reset();
    _beatNumber = std::clamp(beatList->selectedIndex() + 1, 1, 12);
    refreshBeats();
    stopSound();
    if (bpmContrl->isPlaying) start();
}

void MetronomeScreen::layoutControls() {
    // Before the screen has a size of its own the stage's size is used, and 0 when there is no
    // stage yet.
    double W = actualWidth() > 0 ? actualWidth() : stage() ? stage()->stageWidth() : 0;
    double H = actualHeight() > 0 ? actualHeight() : stage() ? stage()->stageHeight() : 0;
    double tw = tabWidth();

    double barW = std::min(W - 20, getNewSize(400));
    double barH = std::min(tw / 4, getNewSize(50));
    _timeLine->resize(barW, barH);
    _timeLine->setPosition((W - barW) / 2, getNewSize(5) + barH + _beatSize);
    double barBottom = _timeLine->y() + barH;

    _beatCont->setPosition(_timeLine->x(), _timeLine->y() - 4 - _beatSize);

    bpmContrl->setPosition(W / 2, (barBottom + H) / 2);

    double fontSize = getNewSize(30);
    // The label is 6 font sizes wide and 2 high, so these offsets centre it and rest its lower
    // edge on the top of the dial.
    bpsLabel->setPosition(W / 2 - 3 * fontSize, bpmContrl->y() - bpmContrl->dialHeight() / 2 - 2 * fontSize);

    beatList->setPosition(0, _timeLine->y() + 2 * barH);
}

void MetronomeScreen::invalidate(std::uint32_t flags) {
    BaseScreen::invalidate(flags);
    if (_built) layoutControls();
}

void MetronomeScreen::draw() {
    BaseScreen::draw();
    if (_built) layoutControls();
}

void MetronomeScreen::refreshBeats() {
    if (!_beatCont) return;
    _beatCont->removeChildren();
    _beatViews.clear();
    int n = _beatNumber;
    double W = _timeLine->barWidth();
    // Cells are at most half a tab wide and shrink when the bar is short. With a bar of 400 and a
    // tab of 60, 3 beats give cells of 30 and gaps of (400 - 110) / 2 = 145; 12 beats give cells
    // of about 27.9 and a computed gap of 0, which is raised to GAP_BEAT.
    double c = std::min(tabWidth() / 2, (W - GAP_BEAT * (n + 1)) / n);
    double g = n >= 2 ? (W - (c * n + GAP_BEAT * (n + 1))) / (n - 1) : 0;
    g = std::max(GAP_BEAT, g);
    for (int i = 0; i < n; ++i) {
        auto cell = std::make_shared<BeatView>();
        cell->resize(c, _beatSize);
        cell->setX(i * (c + g));
        _beatCont->addChild(cell);
        _beatViews.push_back(cell);
    }
    _beatViews.front()->setBeatCount(2);
    double W0 = actualWidth() > 0 ? actualWidth() : stage() ? stage()->stageWidth() : 0;
    double rowW = c * n + g * (n - 1);
    _beatCont->setX((W0 - rowW) / 2);
}

void MetronomeScreen::start() {
    // A stream that still runs is stopped first: one handler must never feed two streams.
    stopSound();
    if (!_sound) return;
    _engine.reset(_bpm, _beatNumber);
    // The handler is attached before play, so the first sample request already finds it.
    _sampleListener = rt::ScopedListener(*_sound, _sound->addEventListener(rt::audio::SampleDataEvent::SAMPLE_DATA, [this](rt::Event& e) {
        _engine.write(static_cast<rt::audio::SampleDataEvent&>(e));
    }));
    _frameListener =
        rt::ScopedListener(*this, addEventListener(rt::EnterFrameEvent::ENTER_FRAME, [this](rt::Event&) { onFrame(); }));
    _channel = _sound->play();
    // No free channel: nothing plays, so nothing is shown moving either.
    if (!_channel) stopSound();
}

// Can be called at any time, also when nothing plays. The sample handler goes first, so stopping
// the channel cannot ask the engine for more frames.
void MetronomeScreen::stopSound() {
    _sampleListener.reset();
    if (_channel) _channel->stop();
    _channel.reset();
    _frameListener.reset();
}

void MetronomeScreen::reset() {
    last_beat = -1;
    prevPos = 0;
    prevDate = -1;
    // The dial is missing until buildControls has run, and deactivation can come earlier; the last
    // tempo is kept then.
    if (bpmContrl) _bpm = int(bpmContrl->currentBeats);
    _engine.reset(_bpm, _beatNumber);
}

void MetronomeScreen::stopAndReset() {
    stopSound();
    reset();
    if (bpmContrl) bpmContrl->reset();
}

void MetronomeScreen::disposeScr() {
    stopSound();
    if (bpmContrl) bpmContrl->reset();
}

void MetronomeScreen::onFrame() {
    if (!_channel || _beatViews.empty()) return;
    double now = rt::Loop::main().nowMsExact();
    // The display counts the same frames as the clicks: the frames the stream has played,
    // advanced by the time since the previous display frame while that count stands still.
    std::int64_t played = _channel->framesPlayed();
    std::int64_t p = 0;
    if (played != prevPos) {
        p = played;
        prevPos = played;
    } else if (prevDate >= 0) {
        // At 44100 frames a second, 16 ms add 705 frames.
        p = played + std::int64_t((now - prevDate) * ClickEngine::RATE / 1000);
    }
    prevDate = now;
    std::int64_t k = _engine.beatAt(p);
    // The estimate can run ahead of the next real count, so k may fall back; the comparison keeps
    // a beat from flashing its cell twice. If a slow frame skips beats, just the newest one is
    // shown.
    if (k > last_beat) {
        last_beat = k;
        _beatViews[std::size_t(k % std::int64_t(_beatViews.size()))]->trigger();
    }
    double e = double(p - k * _engine.beatLength()) / double(_engine.beatLength());
    // Odd beats run backwards, so the thumb swings to and fro. At 60 BPM, frame 55125 is beat 1
    // with e = 0.25, and the thumb is placed for 0.75 on its way back.
    _timeLine->update(k % 2 == 0 ? e : 1 - e);
}
