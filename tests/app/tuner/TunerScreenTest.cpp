// The tuner screen in a bare navigator on the virtual clock: what it shows for plucked
// strings of each instrument, its microphone life cycle and permission roads, the
// reference tones, and the settings panel with what it stores.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <tuple>

#include "TunerFixture.hpp"
#include "app/detection/Signals.hpp"
#include "app/sound/TonePitch.hpp"
#include "core/model/PeachEvent.hpp"
#include "core/mvc/ObjectNativeEvent.hpp"
#include "core/utils/NoteDict.hpp"
#include "model/TuningVO.hpp"
#include "runtime/audio/AudioOutput.hpp"
#include "runtime/controls/PopUps.hpp"
#include "runtime/controls/SpinnerList.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/TextField.hpp"
#include "runtime/display/Texture.hpp"
#include "screeens/tunerScreen/BassOptimizeControl.hpp"
#include "screeens/tunerScreen/GuitNoteView.hpp"
#include "screeens/tunerScreen/HZView.hpp"
#include "screeens/tunerScreen/NoteSndView.hpp"
#include "screeens/tunerScreen/NoteView.hpp"
#include "screeens/tunerScreen/NotesListView.hpp"
#include "screeens/tunerScreen/PermissionScreen.hpp"
#include "screeens/tunerScreen/TunerSettingsView.hpp"
#include "screeens/tunerScreen/TunnerGuitView.hpp"
#include "screeens/tunerScreen/VoulumeControl.hpp"
#include "view/DraggableButton.hpp"
#include "view/MLabel.hpp"
#include "view/MyPickerList.hpp"
#include "view/MyToggleButton.hpp"

namespace {

// Samples per second of the generated signals: 1.5 s is 44100 * 3 / 2 = 66150 samples.
constexpr int kRate = 44100;
// The colour of a badge whose string is not being shown.
constexpr std::uint32_t kRed = 0xFF0000;

// The dictionary's pitch, which belongs to a reference of 440 Hz: A2 is 110. For another reference
// the result has to be scaled by ref / 440.
double noteFreq(const char* name) {
    return NoteDict::instance().getNoteByName(name).freq();
}
// The index in the dictionary is also the position in the note strip: E2 is 28 and A4 is 57.
unsigned noteIndex(const char* name) {
    return NoteDict::instance().getNoteByName(name).i();
}
bool greenish(std::uint32_t c) {
    // Green must be full and red below 160, so 0x00FF00 passes while yellow, 0xFFFF00, fails on
    // its red channel.
    return ((c >> 8) & 255) == 255 && ((c >> 16) & 255) < 160;
}

// Plucks one after another, each 1.5 s long and followed by 0.5 s of silence, after 0.3 s
// of silence.
std::vector<float> plucks(const std::vector<double>& freqs) {
    // Pluck number i, counted from 0, starts at 0.3 + 2 * i seconds. The tests derive their
    // waiting times from this. Multiplying before dividing keeps the integer arithmetic exact:
    // 44100 * 3 / 10 = 13230 samples.
    std::vector<float> out(kRate * 3 / 10, 0.0f);
    for (double f : freqs) {
        auto p = sig::pluck(kRate * 3 / 2, 0, f, 0.5, 1.0);
        out.insert(out.end(), p.begin(), p.end());
        out.insert(out.end(), kRate / 2, 0.0f);
    }
    return out;
}

std::shared_ptr<const PeachRes> result(double freq, double maxMag = 1) {
    // A hand-made detection with one peak at `freq`. The default magnitude of 1 is far above the
    // 0.0005 the screen asks for, so a test passes another one only to probe that floor.
    return std::make_shared<PeachRes>(nullptr, PeachVO(0, freq, 1), maxMag);
}

}  // namespace

class TunerScreenTest : public TunerFixture {
protected:
    // Fetched through `tuner` at each call, so the helpers keep working after restart() has
    // replaced the screen.
    TunnerGuitView& view() { return *tuner->guitView(); }
    NoteSndView& picture() { return *view().noteSndView(); }
    // The badge of the string at position i of the tuning.
    NoteView& badge(std::size_t i) { return *picture().noteViews().at(i); }
    // The badges that are not red.
    std::vector<std::size_t> litBadges() {
        std::vector<std::size_t> lit;
        for (std::size_t i = 0; i < picture().noteViews().size(); ++i)
            if (badge(i).color() != kRed) lit.push_back(i);
        return lit;
    }
    // Lit cells of the cents bar: [first, last].
    std::pair<int, int> litCells() {
        // Stays {-1, -1} when no cell is lit. Only the two ends are recorded, so a dark cell
        // between them would go unnoticed.
        int first = -1, last = -1;
        const auto& cells = view().hzView()->cells();
        for (int i = 0; i < int(cells.size()); ++i)
            if (cells[i]->color() != HZView::Q_DEAF_CLR) {
                if (first < 0) first = i;
                last = i;
            }
        return {first, last};
    }
    // The instrument is set before the tuning, because choosing an instrument selects a tuning of
    // its own, which the second call then replaces. Names must match exactly: the bass has
    // "Standard " with a trailing space, the guitar "Standard". The final assertion catches a name
    // that matched nothing.
    void choose(const std::string& instrumentType, const std::string& tuningName) {
        for (auto& inst : settings().instrumentSettings)
            if (inst->type == instrumentType) {
                settings().setTuningInstrument(inst);
                for (auto& t : inst->tunningSettings)
                    if (t->name == tuningName) settings().setGuitarTuning(t);
            }
        ASSERT_EQ(settings().guitarTuning()->name, tuningName);
    }
    // Checks one detection in its three places: the strip stands on the note, one badge alone is
    // lit and is green, and the readout is within 1 % of the pitch, which is about 17 cents.
    void expectShows(const char* note, std::size_t string, const std::string& what) {
        EXPECT_EQ(view().notesListView()->lastPos(), int(noteIndex(note))) << what;
        EXPECT_EQ(litBadges(), std::vector<std::size_t>{string}) << what;
        EXPECT_TRUE(greenish(badge(string).color())) << what << " " << std::hex << badge(string).color();
        const std::string text = view().labelHZ()->text();
        // Must be an assertion that returns: before the first result the label reads "Hz", and
        // substr(3) on two characters throws.
        ASSERT_EQ(text.substr(0, 3), "HZ ") << what;
        EXPECT_NEAR(std::stod(text.substr(3)), noteFreq(note), 0.01 * noteFreq(note)) << what;
    }
    // The 1100 ms let the panel finish sliding in. The reference belongs to the current view and
    // must not be used after restart().
    TunerSettingsView& openPanel() {
        tap(*view().gearButton());
        run(1100);
        return *view().settingsView();
    }
};

TEST_F(TunerScreenTest, EachStringOfStandardTuningAndAFlatPluckShowTheirNoteStringAndSide) {
    const char* strings[] = {"E2", "A2", "D3", "G3", "B3", "E4"};
    std::vector<double> freqs;
    for (auto* s : strings) freqs.push_back(noteFreq(s));
    // 110 * 2^(-20/1200) is about 108.74 Hz, still nearest to A2, so the same string must light
    // with the bar on its flat side.
    freqs.push_back(noteFreq("A2") * std::exp2(-20 / 1200.0));  // 20 cents flat
    micHears(plucks(freqs));
    openTuner(200);  // capture starts 200 ms after the entry
    // 300 ms of leading silence and 1200 ms of the first pluck. Later steps of 2000 ms equal the
    // spacing of the plucks, so each reading falls 1.2 s into its own pluck. After the sixth step
    // the clock stands in the seventh, the flat A2.
    run(300 + 1200);
    for (std::size_t i = 0; i < 6; ++i) {
        expectShows(strings[i], i, strings[i]);
        if (i == 1) shot("tuner-guitar-a2");
        run(2000);
    }
    EXPECT_EQ(litBadges(), std::vector<std::size_t>{1});
    // 20 cents of the 50 up to the midpoint between two notes is -0.4, the middle of the accepted
    // band.
    EXPECT_LT(view().hzView()->devVal(), -0.3);
    EXPECT_GT(view().hzView()->devVal(), -0.5);
    auto [first, last] = litCells();
    EXPECT_EQ(last, 20);  // from the centre to the flat side
    // A cell stands for 0.05, so -0.4 reaches 8 cells from the centre, down to cell 12. One cell
    // of slack is allowed.
    EXPECT_LE(first, 13);
    EXPECT_FALSE(view().bassControl()->tglButton()->isOn());
}

TEST_F(TunerScreenTest, BassLowBAndBanjoPlucksLightTheirStrings) {
    choose("InstrumentBass4", "Low B");
    // useFile() returns an error text, empty on success. Without the assertion a missing recording
    // would look like a failed detection.
    ASSERT_EQ(rt::Microphone::useFile(std::string(TUNER_SOURCE_DIR) + "/tests/fixtures/bass-b0-pluck.wav"), "");
    openTuner(3000);
    EXPECT_TRUE(view().bassControl()->tglButton()->isOn());
    // The bass tuning switches this global on. It outlives the screen, which is why the fixture
    // clears it around each test.
    EXPECT_TRUE(SAConstants::DOWNSAMPLE);
    EXPECT_EQ(view().notesListView()->lastPos(), int(noteIndex("B0")));
    EXPECT_EQ(litBadges(), std::vector<std::size_t>{0});
    shot("tuner-bass-b0");

    restart();
    // Set after restart(), which resets the microphone and would drop the signal again. The bass
    // choice survives in the store, so the instrument is chosen anew as well.
    micHears(plucks({noteFreq("G3")}));
    choose("InstrumentBanjo4", "Chicago");  // D3 G3 B3 E4
    // 200 ms until capture starts, 300 ms of silence and 1200 ms of the pluck.
    openTuner(1700);
    EXPECT_FALSE(view().bassControl()->tglButton()->isOn());
    expectShows("G3", 1, "banjo G3");
    shot("tuner-banjo-g3");
}

TEST_F(TunerScreenTest, ResultsReachTheViewAfterTheSubscriptionAndAboveTheFloor) {
    nav->showScreen("Tuner");
    run(500);  // no subscription yet: the controller's results go nowhere
    // An A2 sent through the controller as a real detection would be. If the view were already
    // subscribed, the strip would leave A4.
    PeachEvent early(PeachEvent::PEACH_FOUND, result(110));
    mic().dispatchEvent(early);
    run(200);
    EXPECT_EQ(view().notesListView()->lastPos(), int(noteIndex("A4")));  // where the strip opens

    // From here the results go straight to the screen's handler, past the controller and its
    // subscription. The floor is inclusive: 0.0004 is dropped and 0.0005 is shown.
    tuner->onPeachFound(result(110, 0.0004));
    EXPECT_TRUE(litBadges().empty());
    tuner->onPeachFound(result(110, 0.0005));
    EXPECT_EQ(litBadges(), std::vector<std::size_t>{1});
    // A result without a peak turns every badge red and leaves the rest.
    tuner->onPeachFound(std::make_shared<PeachRes>(nullptr, std::nullopt, 1));
    EXPECT_TRUE(litBadges().empty());
    EXPECT_EQ(view().notesListView()->lastPos(), int(noteIndex("A2")));
}

TEST_F(TunerScreenTest, ReadoutShowsTwoDecimalsCutOnTheTextAndKeepsItsReadingOnRelayout) {
    // Digits past the second decimal are cut and not rounded, so 329.628 gives 329.62 rather than
    // 329.63. A trailing zero is not shown: 82.407 is cut to 82.40 and reads 82.4, while the inner
    // zero of 32.05 stays.
    for (auto [hz, text] : std::vector<std::pair<double, std::string>>{
             {329.628, "HZ 329.62"}, {82.407, "HZ 82.4"}, {110, "HZ 110"}, {32.05, "HZ 32.05"}, {0, "HZ 0"}})
        EXPECT_EQ(TunnerGuitView::readoutText(hz), text) << hz;

    openTuner();
    EXPECT_EQ(view().labelHZ()->text(), "Hz");
    // A new layout must not turn the initial "Hz" into a reading such as "HZ 0".
    view().resize();
    EXPECT_EQ(view().labelHZ()->text(), "Hz");
    tuner->onPeachFound(result(329.628));
    // Stops the first tween part of the way, so the second has to start from an intermediate value
    // and still end exactly on its own target.
    run(300);
    tuner->onPeachFound(result(82.407));  // replaces the running tween from where it stands
    run(1000);
    EXPECT_EQ(view().labelHZ()->text(), "HZ 82.4");
    view().resize();
    EXPECT_EQ(view().labelHZ()->text(), "HZ 82.4");
}

TEST_F(TunerScreenTest, CentsBarLightsFromTheCentreAndRedrawsWhenOnlyTheSideChanges) {
    openTuner();
    HZView& bar = *view().hzView();
    // A deviation, the range of cells it should light and their colour.
    struct Case {
        double v;
        int first, last;
        std::uint32_t color;
    };
    // Each 0.05 lights one more cell from the centre, cell 20: 0.4 reaches 8 cells further, to 28.
    // Red grows with the distance as 510 * |v|, cut to an integer: 0.25 gives 127 (0x7F), 0.4
    // gives 204 (0xCC) and 0.5 gives 255. The pair -0.25 and 0.25 has the same length and colour,
    // so a redraw that compared only those would miss the change of side.
    for (auto c : {Case{0, 20, 20, 0x00FF00}, Case{0.5, 20, 30, 0xFFFF00}, Case{-0.25, 15, 20, 0x7FFF00},
                   Case{0.25, 20, 25, 0x7FFF00}, Case{0.4, 20, 28, 0xCCFF00}}) {
        bar.setDevVal(c.v);
        EXPECT_EQ(litCells(), std::make_pair(c.first, c.last)) << c.v;
        EXPECT_EQ(bar.cells()[20]->color(), c.color) << c.v;
    }
    // Out of range: dimmed, cells as they were; the next result in range restores it.
    FoundNoteVO out(NoteDict::instance().getNoteByName("A2"), -1, 120);
    bar.update(&out);
    EXPECT_DOUBLE_EQ(bar.alpha(), 0.4);
    // These are still the cells of 0.4, the last case of the loop.
    EXPECT_EQ(litCells(), std::make_pair(20, 28));
    FoundNoteVO in(NoteDict::instance().getNoteByName("A2"), 0.1, 111);
    bar.update(&in);
    // The dimming above is immediate, but the way back to full opacity takes time. The cells then
    // show 0.1, two past the centre.
    run(600);
    EXPECT_DOUBLE_EQ(bar.alpha(), 1);
    EXPECT_EQ(litCells(), std::make_pair(20, 22));
}

TEST_F(TunerScreenTest, ReferenceLabelFollowsTheStoredPitch) {
    openTuner();
    // 440 is the default and is not announced. The label follows each change of the setting at
    // once, without a turn of the loop.
    EXPECT_FALSE(view().refLabel()->visible());
    settings().setRefFreq(442);
    EXPECT_TRUE(view().refLabel()->visible());
    EXPECT_EQ(view().refLabel()->text(), "A4 = 442Hz");
    settings().setRefFreq(440);
    EXPECT_FALSE(view().refLabel()->visible());
}

TEST_F(TunerScreenTest, PermissionRoads) {
    auto& pm = rt::PermissionManager::microphone();
    struct Case {
        const char* name;
        const char* status;
        const char* answer;
        double enabledAfterMs;  // < 0: never
    };
    // With the permission already granted capture starts 200 ms after the entry. When the user
    // must be asked first it starts at 350 ms, although the answer itself takes 50.
    for (auto c : {Case{"granted", "granted", "granted", 200}, Case{"unknown then granted", "unknown", "granted", 350},
                   Case{"denied", "unknown", "denied", -1}}) {
        SCOPED_TRACE(c.name);
        restart();
        int armed = 0, disarmed = 0;
        // Installed after restart(), which resets the services and would remove the hook. It
        // counts how often the screen allows and forbids the handling of app activation.
        TunerServices::get().setAppOpenHandleActivation = [&](bool on) { ++(on ? armed : disarmed); };
        pm.setStatus(c.status);
        pm.setAnswer(c.answer, 50);
        nav->showScreen("Tuner");
        // Entering the tuner forbids it exactly once, whatever the permission. A grant allows it
        // again, and a refusal leaves it forbidden.
        EXPECT_EQ(disarmed, 1);
        if (c.enabledAfterMs >= 0) {
            // Checking 10 ms before and 10 ms after the expected moment pins down the delay, not
            // just the outcome.
            run(c.enabledAfterMs - 10);
            EXPECT_FALSE(mic().enabled());
            run(20);
            EXPECT_TRUE(mic().enabled());
            run(500);
            EXPECT_EQ(armed, 1);
            EXPECT_TRUE(tuner->listensToActivation());
            continue;
        }
        run(900);  // the overlay comes 1000 ms after the refusal
        EXPECT_FALSE(tuner->permScreen()->parent());
        run(200);
        ASSERT_TRUE(tuner->permScreen()->parent() && tuner->permScreen()->visible());
        EXPECT_EQ(tuner->permScreen()->message()->text(), PermissionScreen::MESSAGE);
        EXPECT_EQ(armed, 0);
        shot("tuner-permission-overlay");
        // "OK" asks again; this time the user grants. The overlay goes, and the poll
        // switches capture on at its next tick.
        pm.setAnswer("granted", 50);
        tap(*tuner->permScreen()->okButton());
        run(100);
        EXPECT_FALSE(tuner->permScreen()->parent());
        // The grant removes the overlay but does not itself start capture; that is left to the
        // poll, which must tick within the next 4 s.
        EXPECT_FALSE(mic().enabled());
        run(4000);
        EXPECT_TRUE(mic().enabled());
        // On this road the poll starts the capture, and the activation handlers remain
        // unregistered, unlike after a grant on entry.
        EXPECT_FALSE(tuner->listensToActivation());
    }
}

// Granted, but no microphone opens: the overlay says why in one line, and the next entry
// tries again.
TEST_F(TunerScreenTest, WithoutAMicrophoneTheOverlaySaysWhyAndTheNextEntryTriesAgain) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because a later setenv() may invalidate the pointer that getenv() returned.
    const std::string savedDriver = old ? old : "";
    struct Case {
        const char* name;
        std::function<void()> choose;
        std::string reason;  // empty: the system's own, whatever it says
    };
    // The two ways to have no microphone: no device at all, and a device that cannot be opened
    // because the audio driver does not exist. For the second the text comes from the system, so
    // only its form is checked.
    for (const auto& c : {Case{"none", [] { rt::Microphone::useNone(); }, "No microphone found"},
                          Case{"device fails", [] { setenv("SDL_AUDIODRIVER", "no-such-driver", 1); }, ""}}) {
        SCOPED_TRACE(c.name);
        restart();
        // Chosen after restart(), which resets the microphone to its default source.
        c.choose();
        openTuner(1300);
        ASSERT_TRUE(tuner->permScreen()->parent() && tuner->permScreen()->visible());
        const std::string text = tuner->permScreen()->message()->text();
        if (!c.reason.empty()) {
            EXPECT_EQ(text, c.reason);
        }
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        // The permission was granted, so the overlay must not ask for it.
        EXPECT_NE(text, PermissionScreen::MESSAGE);
        EXPECT_FALSE(mic().enabled());
        if (c.reason.empty()) shot("tuner-no-microphone");

        nav->showScreen("IconsScreen");
        run(500);
        // The driver is put back and a source of silence installed while the home screen is up, so
        // the next entry finds a working microphone and must not reuse the earlier failure.
        setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        micHears(std::vector<float>(kRate, 0.0f));
        openTuner(800);
        EXPECT_FALSE(tuner->permScreen()->parent());
        EXPECT_TRUE(mic().enabled());
    }
}

TEST_F(TunerScreenTest, OverlayTakesTheBoundsOfEveryShowing) {
    auto& pm = rt::PermissionManager::microphone();
    pm.setStatus("denied");
    pm.setAnswer("denied", 10);
    openTuner(1200);
    ASSERT_TRUE(tuner->permScreen()->visible());
    EXPECT_DOUBLE_EQ(tuner->permScreen()->bg()->width(), kW);
    nav->showScreen("IconsScreen");
    run(50);
    // The navigator shrinks while the tuner is off screen. An overlay that kept the bounds of its
    // first showing would still be 800 high; the new height gives 600, and 0.65 * 600 = 390 for
    // the message box.
    nav->setSize(kW, 600);
    openTuner(1200);
    EXPECT_DOUBLE_EQ(tuner->permScreen()->bg()->height(), 600);
    EXPECT_DOUBLE_EQ(tuner->permScreen()->message()->boxHeight(), 0.65 * 600);
}

TEST_F(TunerScreenTest, CaptureGoesOffOnLeavingAndInTheBackgroundAndComesBack) {
    openTuner();
    ASSERT_TRUE(mic().enabled());
    nav->showScreen("IconsScreen");
    EXPECT_FALSE(mic().enabled());
    run(5000);  // the poll stopped with the departure
    EXPECT_FALSE(mic().enabled());
    // Just past the 200 ms that an entry needs before capture starts.
    openTuner(250);
    EXPECT_TRUE(mic().enabled());

    auto& native = display->nativeStage();
    // The flag changes before the stage event, so the handlers of that event already see the new
    // state.
    MainFacade::instance().isAppActivated = false;  // as the pause overlay does first
    native.setActive(false);
    EXPECT_FALSE(mic().enabled());
    run(5000);
    EXPECT_FALSE(mic().enabled());
    MainFacade::instance().isAppActivated = true;
    native.setActive(true);
    // Returning to the foreground switches capture on at once, without the delay of an entry.
    EXPECT_TRUE(mic().enabled());

    // Left within 200 ms of the grant: the pending switch-on finds the tuner gone.
    nav->showScreen("IconsScreen");
    run(50);
    nav->showScreen("Tuner");
    run(100);
    nav->showScreen("IconsScreen");
    // This passes the moment, 200 ms after the entry, at which the pending switch-on comes due. It
    // must check that the tuner is still shown.
    run(300);
    EXPECT_FALSE(mic().enabled());
}

TEST_F(TunerScreenTest, AGrantThatArrivesAfterLeavingRegistersNoActivationHandlers) {
    auto& pm = rt::PermissionManager::microphone();
    pm.setStatus("unknown");
    // The answer takes 300 ms and the screen is left after 50, so the success callback runs with
    // the tuner already gone.
    pm.setAnswer("granted", 300);
    nav->showScreen("Tuner");
    run(50);
    nav->showScreen("IconsScreen");
    run(1000);  // the grant and its success callback came meanwhile
    // The controller keeps the grant even though the screen that asked for it has left.
    EXPECT_TRUE(mic().micGranted());
    EXPECT_FALSE(tuner->listensToActivation());
    // A full trip to the background and back is what would switch capture on if the handlers had
    // been registered after all.
    display->nativeStage().setActive(false);
    display->nativeStage().setActive(true);
    EXPECT_FALSE(mic().enabled());  // the home screen stays deaf
}

TEST_F(TunerScreenTest, AStringToneSoundsAtTheReferencePitchAndLocksTheMicrophone) {
    // The two ends of the range offered by the panel, and the default in the middle.
    for (int ref : {415, 440, 465}) {
        SCOPED_TRACE(ref);
        restart();
        // The output is shared between passes and restart() does not touch it, so it is reset
        // here.
        rt::AudioOutput::instance().reset();
        settings().setRefFreq(ref);
        openTuner();
        ASSERT_TRUE(mic().enabled());
        // Drops what was played so far, so that positions in the recording count from about the
        // start of the tone.
        rt::AudioOutput::instance().clearPlayed();
        tap(*picture().sndButtons().at(1));  // A2
        ASSERT_TRUE(picture().currSound());
        EXPECT_TRUE(view().isPlaying());
        EXPECT_TRUE(mic().lockSetted());
        EXPECT_FALSE(mic().enabled());
        EXPECT_TRUE(view().micButton()->visible());
        EXPECT_EQ(litBadges(), std::vector<std::size_t>{1});
        EXPECT_TRUE(greenish(badge(1).color()));
        // Longer than a period of the poll, and long enough to record the stretch analysed below.
        run(4100);  // the poll leaves a locked microphone off
        EXPECT_FALSE(mic().enabled());
        EXPECT_EQ(rt::AudioOutput::instance().audioPlaybackMode(), rt::AudioPlaybackMode::Media);

        const auto& played = rt::AudioOutput::instance().played();
        // Skips the first 4410 samples, the onset of the tone, and takes 2 * 44100 + 22050 =
        // 110250, which is 2.5 s at 44100 per second.
        auto x = leftChannel(played, 4410, 4410 + 2 * 44100 + 22050);
        // At a reference of 415 the A2 should sound at 110 * 415 / 440 = 103.75 Hz. The error is
        // measured in cents, so the same limit is equally strict at each pitch.
        const double want = noteFreq("A2") * ref / 440;
        const double f = tonePitch(x, want);
        EXPECT_LT(std::abs(1200 * std::log2(f / want)), 1.0) << f << " Hz";

        // The microphone button ends the tone, releases the lock and resumes capture in one step.
        tap(*view().micButton());
        EXPECT_FALSE(view().isPlaying());
        EXPECT_FALSE(mic().lockSetted());
        EXPECT_TRUE(mic().enabled());
        EXPECT_FALSE(view().micButton()->visible());
    }
}

TEST_F(TunerScreenTest, SecondTapEndsTheToneAnotherStringSwitchesIt) {
    openTuner();
    int starts = 0, stops = 0;
    picture().addEventListener(NoteSndView::START_PLAYING, [&](rt::Event&) { ++starts; });
    picture().addEventListener(NoteSndView::STOP_PLAYING, [&](rt::Event&) { ++stops; });
    tap(*picture().sndButtons().at(0));
    tap(*picture().sndButtons().at(3));
    // Going from one string to another sends a second start and no stop, so the microphone is not
    // released between the two tones.
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(stops, 0);
    // Frame 1 is the idle picture of a button and frame 2 the playing one. Only the last string
    // tapped may show frame 2.
    EXPECT_EQ(picture().sndButtons().at(0)->currentFrame(), 1);
    EXPECT_EQ(picture().sndButtons().at(3)->currentFrame(), 2);
    tap(*picture().sndButtons().at(3));
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(picture().currSound());
    EXPECT_EQ(picture().sndButtons().at(3)->currentFrame(), 1);
}

TEST_F(TunerScreenTest, AToneThatRunsOutReleasesTheMicrophone) {
    settings().setRefFreq(441);  // the resampled road: 20 passes of 3 s
    openTuner();
    tap(*picture().sndButtons().at(2));
    ASSERT_TRUE(view().isPlaying());
    // The tone lasts 20 * 3 = 60 s. Running out must leave the same state as stopping it by hand:
    // lock released, capture on and microphone button hidden.
    run(62000);
    EXPECT_FALSE(view().isPlaying());
    EXPECT_FALSE(picture().currSound());
    EXPECT_FALSE(mic().lockSetted());
    EXPECT_TRUE(mic().enabled());
    EXPECT_FALSE(view().micButton()->visible());
}

TEST_F(TunerScreenTest, ASilentToneStopLeavesToneModeWithoutSwitchingCaptureOn) {
    openTuner();
    tap(*picture().sndButtons().at(0));
    ASSERT_TRUE(view().isPlaying());
    // Leaving ends the tone and releases the lock. Capture has to stay off, because the screen
    // that would use it is no longer shown.
    nav->showScreen("IconsScreen");
    EXPECT_FALSE(picture().currSound());
    EXPECT_FALSE(view().isPlaying());
    EXPECT_FALSE(view().micButton()->visible());
    EXPECT_FALSE(mic().lockSetted());
    EXPECT_FALSE(mic().enabled());
    openTuner(250);
    EXPECT_TRUE(mic().enabled());
    // A view still in tone mode would not light a badge for this result.
    tuner->onPeachFound(result(110));
    EXPECT_EQ(litBadges(), std::vector<std::size_t>{1});  // results are shown again

    // The same ending by way of the background: the tone stops and the lock goes at once, but
    // capture waits until the app is active again.
    tap(*picture().sndButtons().at(0));
    MainFacade::instance().isAppActivated = false;
    display->nativeStage().setActive(false);
    EXPECT_FALSE(view().isPlaying());
    EXPECT_FALSE(mic().lockSetted());
    EXPECT_FALSE(mic().enabled());
    MainFacade::instance().isAppActivated = true;
    display->nativeStage().setActive(true);
    EXPECT_TRUE(mic().enabled());
}

TEST_F(TunerScreenTest, ChangingTheTuningWhileAToneSoundsEndsItProperly) {
    openTuner();
    tap(*picture().sndButtons().at(0));
    ASSERT_TRUE(view().isPlaying());
    int stops = 0;
    picture().addEventListener(NoteSndView::STOP_PLAYING, [&](rt::Event&) { ++stops; });
    // This changes the instrument and then the tuning while the tone sounds, and still just one
    // stop may be sent.
    choose("InstrumentBass4", "Drop D");
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(view().isPlaying());
    EXPECT_FALSE(mic().lockSetted());
    // The picture now belongs to the bass, with one sound for each of its four strings.
    EXPECT_EQ(picture().noteSnds().size(), 4u);
}

TEST_F(TunerScreenTest, BadgeRingsArePicturesOfTheirOwnDiameter) {
    openTuner();
    const int guitarD = badge(0).diameter();
    // Kept for comparison: the bass must not reuse it, and coming back to the guitar must find it
    // again.
    auto guitarRing = badge(0).ring()->texture()->bitmap();
    EXPECT_EQ(badge(5).ring()->texture()->bitmap(), guitarRing);  // shared within a picture
    choose("InstrumentBass4", "Standard ");
    const int bassD = badge(0).diameter();
    ASSERT_NE(bassD, guitarD);
    EXPECT_NE(badge(0).ring()->texture()->bitmap(), guitarRing);
    for (std::size_t i = 0; i < 4; ++i) {
        // The line is a twelfth of the diameter in integer division, but at least 2. A diameter of
        // 60 gives a line of 5 and a picture 60 + 5 + 2 = 67 wide; a diameter of 20 would give 1,
        // raised to 2.
        const double t = std::max(bassD / 12, 2);
        EXPECT_NEAR(badge(i).ring()->width(), bassD + t + 2, 1.5) << i;
    }
    choose("InstrumentGuitar6", "Standard");
    EXPECT_EQ(badge(0).ring()->texture()->bitmap(), guitarRing);
}

TEST_F(TunerScreenTest, NotationChangeRenamesBadgesAndStripKeepingColours) {
    openTuner();
    tuner->onPeachFound(result(110));
    const auto colour = badge(1).color();
    // The old image is held so that a different one afterwards proves that the badge was
    // relabelled, while its colour must survive the change.
    auto before = badge(1).noteImage();
    settings().setGuitarNotationLetters(SettingsVO::SOLFEGE_NOTATION);
    EXPECT_NE(badge(1).noteImage(), before);
    EXPECT_EQ(badge(1).color(), colour);
    auto& strip = *view().notesListView();
    // The name and the accidental are separate labels, so A#4 reads "La" with the sharp beside it.
    EXPECT_EQ(strip.notesSprList().at(noteIndex("A#4"))->letter()->text(), "La");
    EXPECT_EQ(strip.notesSprList().at(noteIndex("A#4"))->accidental()->text(), "\u266F");
    EXPECT_EQ(strip.notesSprList().at(0)->letter()->format().font, "Verdana");
}

TEST_F(TunerScreenTest, PanelOpensOverTheViewAndTheBackKeyClosesOnlyIt) {
    openTuner();
    TunerSettingsView& panel = openPanel();
    // The tuner's own close button is hidden while the panel is open, and its return is the sign
    // that the panel is closing.
    EXPECT_FALSE(tuner->closeVisible());
    EXPECT_DOUBLE_EQ(panel.x(), 0);
    // The gear switched capture off, and the stop notice it sends switched it on again.
    EXPECT_TRUE(mic().enabled());
    EXPECT_EQ(panel.guitarsList()->selectedIndex(), 0);
    // The cast names the exact type stored in the list item; another one would throw.
    EXPECT_EQ(std::any_cast<std::shared_ptr<TuningVO>>(panel.tuningList()->selectedItem())->name, "Standard");
    // One row for each whole hertz from 415 to 465, both included.
    EXPECT_EQ(panel.freqList()->dataProvider()->length(), 51);
    shot("tuner-settings-panel");
    panel.tuningList()->openList();
    run(300);
    shot("tuner-settings-tunings");
    panel.tuningList()->closeList();
    run(50);

    // The panel takes the first back key, so the navigator stays on the tuner. The close button
    // returns at once, while the panel stays attached until its slide-out ends.
    display->nativeStage().handleKey(rt::Keyboard::BACK);
    EXPECT_EQ(nav->activeScreenID(), "Tuner");
    EXPECT_TRUE(tuner->closeVisible());
    run(600);
    EXPECT_FALSE(panel.parent());
    display->nativeStage().handleKey(rt::Keyboard::BACK);
    EXPECT_EQ(nav->activeScreenID(), "IconsScreen");
}

// The spinner's selection square: a thin line on each of its four edges and nothing
// else across it, however far the 40-px drawing is stretched.
TEST_F(TunerScreenTest, ReferenceSpinnerOutlineHasAThinLineOnEveryEdge) {
    openTuner();
    TunerSettingsView& panel = openPanel();
    run(600);
    auto bmp = display->screenshot();
    ASSERT_TRUE(bmp);
    // Bitmap pixels per stage unit. Bounds are in stage units, so positions are multiplied by k
    // before a pixel is read.
    const double k = bmp->width() / display->stage().stageWidth();
    const rt::Rectangle r = panel.freqList()->selectionOverlaySkin()->getBounds(nullptr);
    // The sum of the three colour channels, from 0 to 765.
    auto brightness = [&](double x, double y) {
        const std::uint32_t p = bmp->getPixel32(int(x * k), int(y * k));
        return int((p >> 16) & 255) + int((p >> 8) & 255) + int(p & 255);
    };
    // Widths of the runs of lit pixels along a line through the square, clear of the label.
    const int backdrop = brightness(r.x + 6, r.y + 6);
    // Samples steps + 1 points along a line and returns the width of each lit stretch, in samples.
    // Lit means more than 150 brighter than the backdrop. A stretch still open at the last sample
    // is closed there, or it would be lost.
    auto runs = [&](double x0, double y0, double dx, double dy, int steps) {
        std::vector<int> widths;
        int run = 0;
        for (int i = 0; i <= steps; ++i) {
            const bool lit = brightness(x0 + i * dx, y0 + i * dy) > backdrop + 150;
            if (lit) ++run;
            if ((!lit || i == steps) && run > 0) widths.push_back(run), run = 0;
        }
        return widths;
    };
    // Each scan starts 4 units before the square and ends 4 after it, in steps of one bitmap
    // pixel, so it crosses both opposite edges completely. A square 100 wide at k = 1 is sampled
    // in 108 steps.
    for (const auto& [edges, widths] :
         {std::pair{"left and right", runs(r.x - 4, r.y + 6, 1 / k, 0, int((r.width + 8) * k))},
          std::pair{"top and bottom", runs(r.x + 10, r.y - 4, 0, 1 / k, int((r.height + 8) * k))}}) {
        // Exactly two stretches: a missing edge would leave one, and a stray line across the
        // square would add a third.
        ASSERT_EQ(widths.size(), 2u) << edges;
        for (int w : widths) {
            EXPECT_GE(w, 1) << edges;
            // At most 3 stage units, rounded up in bitmap pixels, so an edge that grew with the
            // stretched drawing fails.
            EXPECT_LE(w, int(std::ceil(3 * k))) << edges;
        }
    }
}

// With either picker's list open, one back key closes the list and the panel together;
// the next one leaves the tuner.
TEST_F(TunerScreenTest, BackKeyWithAPickerOpenClosesTheWholePanel) {
    openTuner();
    for (bool instruments : {true, false}) {
        // Opened anew in each pass, because the back key of the previous one closed the whole
        // panel.
        TunerSettingsView& panel = openPanel();
        auto& picker = instruments ? *panel.guitarsList() : *panel.tuningList();
        picker.openList();
        run(300);
        ASSERT_TRUE(picker.isOpen());
        display->nativeStage().handleKey(rt::Keyboard::BACK);
        // Read without running the loop: the list must be closed by the key itself and not by the
        // end of the slide-out.
        EXPECT_FALSE(picker.isOpen()) << instruments;
        EXPECT_EQ(nav->activeScreenID(), "Tuner");
        EXPECT_TRUE(tuner->closeVisible()) << instruments;
        run(600);
        EXPECT_FALSE(panel.parent()) << instruments;
    }
    display->nativeStage().handleKey(rt::Keyboard::BACK);
    EXPECT_EQ(nav->activeScreenID(), "IconsScreen");
}

TEST_F(TunerScreenTest, PanelChoicesAreStoredAndTitleRowsIgnored) {
    openTuner();
    TunerSettingsView& panel = openPanel();
    // Choosing the bass also selects its first tuning and refills the tuning list. That list has
    // no title row on top, so its "Standard " stands at index 0, while the guitar's "Standard"
    // stands at 1.
    panel.guitarsList()->setSelectedIndex(1);  // the bass
    EXPECT_EQ(settings().tuningInstrument()->type, "InstrumentBass4");
    EXPECT_EQ(settings().guitarTuning()->name, "Standard ");
    EXPECT_EQ(panel.tuningList()->dataProvider()->length(), 9);
    EXPECT_EQ(panel.tuningList()->selectedIndex(), 0);
    EXPECT_TRUE(view().bassControl()->tglButton()->isOn());

    panel.guitarsList()->setSelectedIndex(0);
    EXPECT_EQ(settings().guitarTuning()->name, "Standard");
    EXPECT_EQ(panel.tuningList()->selectedIndex(), 1);  // after "Popular Tunings"
    EXPECT_FALSE(view().bassControl()->tglButton()->isOn());
    panel.tuningList()->setSelectedIndex(0);  // a title row
    // A title row is no tuning, so the stored choice stays as it was.
    EXPECT_EQ(settings().guitarTuning()->name, "Standard");

    for (int i : {0, 50}) {
        // The row index is the distance from 415 Hz: row 0 stores 415 and row 50 stores 465.
        panel.freqList()->setSelectedIndex(i);
        EXPECT_EQ(settings().refFreq(), 415 + i);
    }
}

TEST_F(TunerScreenTest, ResetPutsEverythingBackInSettingsAndControls) {
    // Instrument, tuning and pitch are all moved away from their defaults first, so that each has
    // something to be reset.
    choose("InstrumentBanjo4", "Chicago");
    settings().setRefFreq(432);
    openTuner();
    TunerSettingsView& panel = openPanel();
    tap(*panel.btnReset());
    EXPECT_EQ(settings().tuningInstrument()->type, "InstrumentGuitar6");
    EXPECT_EQ(settings().guitarTuning()->name, "Standard");
    EXPECT_EQ(settings().refFreq(), 440);
    // The controls must follow the settings while the panel stays open, or they would show choices
    // that no longer hold.
    EXPECT_EQ(panel.guitarsList()->selectedIndex(), 0);
    EXPECT_EQ(std::any_cast<std::shared_ptr<TuningVO>>(panel.tuningList()->selectedItem())->name, "Standard");
    EXPECT_EQ(std::any_cast<int>(panel.freqList()->selectedItem()), 440);
}

TEST_F(TunerScreenTest, EveryOpeningListensToTheTuningPickerAndStoresNothingOfItsOwn) {
    // A tuning that is not the instrument's default, so a panel that wrote its own first selection
    // on opening would be noticed.
    choose("InstrumentBass4", "Low B");
    openTuner();
    // Counted only from here, after the tuning has been stored. Any field counts, not just those
    // of the panel.
    int writes = 0;
    SyncModel::inst().addEventListener(SyncModel::ON_FIELD_CHANGED, [&](rt::Event&) { ++writes; });
    TunerSettingsView& panel = openPanel();
    EXPECT_EQ(writes, 0);  // entries and selection set by code are not a choice
    EXPECT_EQ(settings().guitarTuning()->name, "Low B");
    tap(*panel.btnClose());
    run(600);
    openPanel();
    EXPECT_EQ(writes, 0);
    panel.tuningList()->setSelectedIndex(1);  // a choice on the second opening still counts
    EXPECT_EQ(settings().guitarTuning()->name, "Drop D");
}

TEST_F(TunerScreenTest, ClosingThePanelSwitchesCaptureOnOnlyOnAStillActiveTuner) {
    openTuner();
    TunerSettingsView& panel = openPanel();
    // Opening the panel leaves capture on, so it is switched off by hand; only the closing can
    // then bring it back.
    mic().setEnabled(false);
    tap(*panel.btnClose());
    run(600);
    EXPECT_TRUE(mic().enabled());

    openPanel();
    tap(*panel.btnClose());
    nav->showScreen("IconsScreen");  // left during the slide-out
    // Runs past the end of the slide-out. Its completion must look again at whether the tuner is
    // shown, since that changed after the close was tapped.
    run(600);
    EXPECT_FALSE(mic().enabled());

    openTuner();
    openPanel();
    tap(*panel.btnClose());
    // The third case: the tuner is still the active screen, but the app goes to the background
    // before the slide-out ends.
    MainFacade::instance().isAppActivated = false;
    display->nativeStage().setActive(false);
    run(600);
    EXPECT_FALSE(mic().enabled());
}

TEST_F(TunerScreenTest, PopUpMarginIsReadAtEveryOpening) {
    double banner = 0;
    // The hook reads a local variable by reference, so the banner can change height between two
    // openings of the same list.
    TunerServices::get().bannerHeight = [&] { return banner; };
    openTuner();
    TunerSettingsView& panel = openPanel();
    const double tab = MainFacade::instance().sizes->tabWidth;
    auto margin = [&] {
        auto* m =
            dynamic_cast<rt::VerticalCenteredPopUpContentManager*>(panel.tuningList()->popUpContentManager().get());
        // -1 marks a popup manager of another type. No valid margin is negative, so the comparison
        // then fails instead of reading a wrong field.
        return m ? m->marginBottom : -1;
    };
    panel.tuningList()->openList();
    run(50);
    EXPECT_DOUBLE_EQ(margin(), 1.5 * tab);
    panel.tuningList()->closeList();
    banner = 50;
    // The list was closed when the banner changed, so the new value can only come from this
    // opening. A margin computed once, when the panel was built, would still be 1.5 * tab.
    panel.tuningList()->openList();
    run(50);
    EXPECT_DOUBLE_EQ(margin(), 50 + 1.5 * tab);
    panel.tuningList()->closeList();
}

TEST_F(TunerScreenTest, InstrumentAndTuningComeBackAfterARestartAndTheReferenceIs440) {
    openTuner();
    TunerSettingsView& panel = openPanel();
    panel.guitarsList()->setSelectedIndex(1);
    panel.tuningList()->setSelectedIndex(1);  // Drop D
    // Row 17 is 432 Hz. The assertion below shows that the value did reach the settings, so the
    // 440 after the restart is a return to the default and not a choice that was never made.
    panel.freqList()->setSelectedIndex(432 - 415);
    ASSERT_EQ(settings().refFreq(), 432);
    restart();
    EXPECT_EQ(settings().tuningInstrument()->type, "InstrumentBass4");
    EXPECT_EQ(settings().guitarTuning()->name, "Drop D");
    EXPECT_EQ(settings().refFreq(), 440);
    openTuner();
    // The view is built from the restored tuning: four badges, and "Drop D" preselected in the
    // panel.
    EXPECT_EQ(picture().noteViews().size(), 4u);
    EXPECT_EQ(openPanel().tuningList()->selectedIndex(), 1);
}

TEST_F(TunerScreenTest, InLandscapeThePicturesLowerThirdLiesBelowTheView) {
    // Display and navigator are both turned, because the navigator took its size from the stage
    // only once, when the scene started.
    display->setStageSize(kH, kW);
    nav->setSize(kH, kW);
    openTuner();
    auto& pic = picture();
    // The line at 65 % of the picture's height lies 4 units below the view's edge. For a picture
    // 400 high that is the line at 260, so 140 + 4 = 144 units of it hang below the view.
    EXPECT_NEAR(pic.y() + 0.65 * pic.height(), view().actualHeight() + 4, 0.5);
    EXPECT_NEAR(pic.x() + pic.width() / 2, kH / 2.0, 0.5);
    shot("tuner-landscape");
}

TEST_F(TunerScreenTest, LevelMeterShowsTheLevelAgainstTheGateItsHandleSets) {
    openTuner();
    // The levels are fed by hand: the capture device (real time, not the loop's clock) must
    // not slip its own between them on a slow run.
    mic().setLock(true);
    // The lock keeps the poll from switching capture on again, and this ends the capture already
    // running.
    mic().setEnabled(false);
    VoulumeControl& meter = *view().levelMeter();
    EXPECT_DOUBLE_EQ(mic().minDB(), 20);
    const double trackH = meter.track()->quadHeight();
    // The bar fills by db / 135, limited to 0 and 1: 27 gives 0.2, -5 gives 0 and 200 gives 1. The
    // track turns green only above the gate, so 20 at a gate of 20 is still grey.
    for (auto [db, fill, green] : {std::tuple{27.0, 27 / 135.0, true}, std::tuple{20.0, 20 / 135.0, false},
                                   std::tuple{-5.0, 0.0, false}, std::tuple{200.0, 1.0, true}}) {
        AnalyzerLevel level;
        level.DB = db;
        ObjectNativeEvent e(MicController::ANALYZER_DATA, level);
        mic().dispatchEvent(e);
        run(300);
        EXPECT_NEAR(meter.levelBar()->height(), fill * trackH, 0.5) << db;
        EXPECT_EQ(meter.track()->color(), green ? VoulumeControl::GREEN : VoulumeControl::GREY) << db;
    }
    // Dragging the handle past either end of the track sets the gate to 0 or 135.
    auto& handle = *meter.handle();
    // Only the sign of the target counts: positive drags down, towards 0, and negative up, towards
    // 135.
    for (auto [toY, gate] : {std::pair{1e4, 0.0}, std::pair{-1e4, 135.0}}) {
        rt::Rectangle b = handle.button()->getBounds(nullptr);
        const double x = b.x + b.width / 2;
        double y = b.y + b.height / 2;
        display->injectTouch(1, rt::TouchPhase::Began, x, y);
        // Small steps inside the track, as a finger moves.
        const rt::Rectangle track = meter.track()->getBounds(nullptr);
        for (int i = 0; i < 60; ++i) {
            // The finger stops one unit inside the track, so the gate is compared with the end of
            // the scale with a tolerance of 1.5.
            y = std::clamp(y + (toY > 0 ? 10 : -10), track.y + 1, track.bottom() - 1);
            display->injectTouch(1, rt::TouchPhase::Moved, x, y);
        }
        display->injectTouch(1, rt::TouchPhase::Ended, x, y);
        run(20);
        EXPECT_NEAR(mic().minDB(), gate, 1.5) << toY;
    }
    // A reference tone drops the bar to 0.
    tap(*picture().sndButtons().at(0));
    run(300);
    // The last level fed was 200, a full bar, so only the tone can have emptied it.
    EXPECT_NEAR(meter.levelBar()->height(), 0, 0.5);
    EXPECT_EQ(meter.track()->color(), VoulumeControl::GREY);
}

TEST_F(TunerScreenTest, NoteStripSlidesToNearNotesJumpsToFarOnesAndFadesWithDistance) {
    openTuner();
    NotesListView& strip = *view().notesListView();
    auto& labels = strip.notesSprList();
    // Offsets are given from the centre of the strip in units of its height S; neighbouring labels
    // stand 0.9 * S apart.
    const double mid = strip.origWidth() / 2, S = strip.heightOrig();
    // A detection of note n with deviation p. The frequency of 1 is a filler, since these checks
    // look only at note and deviation.
    auto found = [](const char* n, double p) { return FoundNoteVO(NoteDict::instance().getNoteByName(n), p, 1); };
    auto e2 = found("E2", 0);
    strip.drawNote(&e2);  // from A4: a jump
    // Read before the loop runs: a jump has already put E2, index 28, in the centre.
    EXPECT_DOUBLE_EQ(labels[28]->x(), mid);
    auto f2 = found("F2", 0);
    strip.drawNote(&f2);                               // one semitone: a slide
    EXPECT_DOUBLE_EQ(labels[29]->x(), mid + 0.9 * S);  // still where the jump put it
    // Long enough for the slide to end with F2 in the centre.
    run(1100);
    EXPECT_NEAR(labels[29]->x(), mid, 1e-6);
    auto a2 = found("A2", 0);
    strip.drawNote(&a2);  // four semitones: a jump
    EXPECT_DOUBLE_EQ(labels[33]->x(), mid);

    auto a4 = found("A4", 0.5);
    strip.drawNote(&a4);
    // A deviation of 0.5 moves the found note itself left by 0.5 * S. It keeps full size and
    // opacity although it is off centre.
    EXPECT_DOUBLE_EQ(labels[57]->x(), mid - 0.5 * S);
    EXPECT_DOUBLE_EQ(labels[57]->alpha(), 1);
    EXPECT_DOUBLE_EQ(labels[57]->scaleX(), 1);
    // The next label is half a step from the centre, 0.5 * 0.9 * S = 0.45 * S, and is scaled down
    // to 1 - 0.7 / 3, about 0.77.
    EXPECT_NEAR(labels[58]->x(), mid + 0.45 * S, 1e-9);
    EXPECT_NEAR(labels[58]->scaleX(), 1 - 0.7 / 3, 1e-9);
    auto out = found("C2", -1);
    strip.drawNote(&out);  // out of range: stays
    // The strip still stands on A4, index 57, so a note out of range moves nothing and is not
    // remembered as the last position.
    EXPECT_EQ(strip.lastPos(), 57);
}
