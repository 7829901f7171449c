// The noise-capture roads that no screen starts, driven directly: the level meter's, the
// noise-reduction control's, and the settings panel's sound-source row.
#include "TunerFixture.hpp"
#include "core/utils/algs/PeachDetector.hpp"
#include "runtime/controls/Buttons.hpp"
#include "runtime/controls/Scroller.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/TextField.hpp"
#include "screeens/chords/SelectedButton.hpp"
#include "screeens/tunerScreen/NoiseCancelControl.hpp"
#include "screeens/tunerScreen/TunerSettingsView.hpp"
#include "screeens/tunerScreen/TunnerGuitView.hpp"
#include "screeens/tunerScreen/VoulumeControl.hpp"

namespace {

// Children are drawn in index order, so the topmost one holds the last index. An object without a
// parent counts as not on top.
bool onTop(const rt::DisplayObject& o) {
    return o.parent() && o.parent()->getChildIndex(&o) == o.parent()->numChildren() - 1;
}

}  // namespace

class TunerNoiseTest : public TunerFixture {
protected:
    void TearDown() override {
        // The analysis switches are shared by the whole run.
        PeachDetector::setRecordNoise(false);
        PeachDetector::setNoiseCancel(false);
        // This override replaces the fixture's TearDown, so the scene goes and the devices are
        // reset only through this explicit call.
        TunerFixture::TearDown();
    }
    // Read through the facade at each call, because a new start of the scene puts a new Sizes
    // there.
    double tab() const { return MainFacade::instance().sizes->tabWidth; }
};

// On a capturing tuner: the pane comes up only on its event, the analysis records noise
// for six seconds and then subtracts it, and the pane fades out linearly.
TEST_F(TunerNoiseTest, MeterRecordsSixSecondsThenSubtractsAndFadesItsPane) {
    // With an empty signal each sample index lies past the end, so the generator delivers silence.
    // Capture still runs and still hands blocks to the analysis.
    micHears({});
    openTuner();
    ASSERT_TRUE(mic().enabled());
    VoulumeControl& meter = *tuner->guitView()->levelMeter();
    const auto& pane = meter.noiseCapture().pane();
    // The pane is a sibling of the meter rather than its child, so bringing it to the top of their
    // common parent lays it over the meter too.
    EXPECT_EQ(pane->parent(), tuner->guitView()->levelMeter()->parent());
    EXPECT_FALSE(onTop(*pane));
    EXPECT_EQ(pane->alpha(), 0);
    EXPECT_FALSE(pane->touchable());

    // Dispatching the button's event by hand takes the place of a tap. It shows the pane without
    // starting a recording.
    rt::Event shown(SelectedButton::BUTTON_TRIGGERED);
    meter.calibrateBut->dispatchEvent(shown);
    EXPECT_TRUE(onTop(*pane));
    EXPECT_TRUE(pane->touchable());
    EXPECT_EQ(pane->alpha(), 1);

    meter.startNoiseCapture();
    EXPECT_TRUE(mic().recordNoise());
    run(500);
    EXPECT_TRUE(PeachDetector::recordNoise());  // handed to the analysis with the blocks
    EXPECT_FALSE(PeachDetector::noiseCancel());
    // 500 + 5480 = 5980 ms, just short of the six seconds. The 40 ms step below carries the clock
    // to 6020 ms, past the switch from recording to subtracting.
    run(5480);
    EXPECT_TRUE(mic().recordNoise());
    EXPECT_EQ(pane->alpha(), 1);
    run(40);
    EXPECT_FALSE(mic().recordNoise());
    EXPECT_TRUE(mic().noiseCancel());
    EXPECT_FALSE(pane->touchable());
    // The clock is now about 320 ms into the fade. The 400 ms step below brings that to 720 ms, by
    // which time the pane must be fully transparent.
    run(300);
    EXPECT_NEAR(pane->alpha(), 0.5, 0.1);  // linear: an ease-out would be nearly gone
    EXPECT_FALSE(PeachDetector::recordNoise());
    EXPECT_TRUE(PeachDetector::noiseCancel());
    run(400);
    EXPECT_EQ(pane->alpha(), 0);

    // Showing it again during a fade keeps it up.
    meter.startNoiseCapture();
    // 6100 ms is about 100 ms into the second fade. If the event did not cancel it, the 700 ms
    // that follow would be enough to finish it and leave the alpha at 0.
    run(6100);
    meter.calibrateBut->dispatchEvent(shown);
    run(700);
    EXPECT_EQ(pane->alpha(), 1);
}

TEST_F(TunerNoiseTest, NoiseControlShowsItsPaneAndStartRecordsUntilSixSecondsAfterTheLastTap) {
    // The control works on a host sprite that is already on the stage, so the bounds used by tap()
    // match the points where touches are injected.
    auto host = std::make_shared<rt::Sprite>();
    display->stage().addChild(host);
    auto control = std::make_shared<NoiseCancelControl>(*host);
    host->addChild(control);
    control->resize(kW, kH);

    SelectedButton& button = *control->button();
    EXPECT_EQ(button.caption()->text(), "Noise reduction");
    EXPECT_NEAR(button.width(), 1.5 * tab(), 1e-6);
    EXPECT_NEAR(button.x(), tab() / 6, 1e-9);
    EXPECT_NEAR(button.y(), 0.66 * tab(), 1e-9);
    EXPECT_EQ(control->paneBackground()->width(), kW);
    EXPECT_EQ(control->paneBackground()->height(), kH);
    EXPECT_EQ(control->paneBackground()->color(), 0x000000u);
    EXPECT_NEAR(control->paneBackground()->alpha(), 0.7, 1e-6);
    const auto& start = *control->startButton();
    EXPECT_EQ(start.label(), "Start");
    EXPECT_NEAR(start.width(), 1.75 * tab(), 0.5);
    EXPECT_NEAR(start.height(), 0.35 * tab(), 0.5);
    EXPECT_NEAR(start.x() + start.width() / 2, kW / 2.0, 1e-6);
    // The button's bottom edge lies exactly on the bottom of the stage, and the check above
    // centres it horizontally.
    EXPECT_NEAR(start.y() + start.height(), kH, 1e-6);
    run(20);

    // Hidden, the pane lets "Start" be tapped through.
    tap(start);
    EXPECT_FALSE(mic().recordNoise());

    const auto& pane = control->noiseCapture().pane();
    tap(*button.toggle());
    EXPECT_TRUE(onTop(*pane));
    EXPECT_EQ(pane->alpha(), 1);
    EXPECT_TRUE(pane->touchable());
    // The toggle does not stay selected after the tap, so it works as a push button and can show
    // the pane again.
    EXPECT_FALSE(button.toggle()->isSelected());
    shot("noise-pane");

    tap(start);
    EXPECT_TRUE(mic().recordNoise());
    run(3000);
    tap(start);
    // A tap takes 50 ms of loop time. Here about 6570 ms have passed since the first release but
    // only 3520 ms since the second, so a recording still running proves that the second tap
    // restarted the six seconds.
    run(3500);
    EXPECT_TRUE(mic().recordNoise());
    EXPECT_FALSE(mic().noiseCancel());
    // This brings the time since the second release to about 6120 ms, past the limit counted from
    // that tap.
    run(2600);
    EXPECT_FALSE(mic().recordNoise());
    EXPECT_TRUE(mic().noiseCancel());
    run(700);
    EXPECT_EQ(pane->alpha(), 0);
    // Once faded out, the pane must ignore touches again, or an unseen "Start" would begin a
    // recording.
    tap(start);
    EXPECT_FALSE(mic().recordNoise());
}

TEST_F(TunerNoiseTest, SoundSourceRowShowsAndStoresTheGeneratedFlag) {
    auto& store = SyncModel::inst();
    // The first pass relies on a store that has no value for the flag yet, so this is checked
    // before a row is built.
    EXPECT_TRUE(store.getField(SettingsVO::IS_GENERATED_SOUND_FIELD).isNullish());
    for (auto [stored, selected] : {std::pair{false, 0}, std::pair{true, 1}}) {
        // The first pass ends with the flag set back to false, so the second has to store true
        // itself before it builds its row.
        if (stored) settings().setIsGeneratedSound(true);
        auto row = TunerSettingsView::createSoundSourceRow();
        display->stage().addChild(row);
        // Lays the row out at once, so that the positions and widths of its children can be read
        // before the loop runs.
        row->validate();
        ASSERT_EQ(row->numChildren(), 2);
        auto first = std::dynamic_pointer_cast<rt::Radio>(row->getChildAt(0));
        auto second = std::dynamic_pointer_cast<rt::Radio>(row->getChildAt(1));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->label(), "Audio Samples");
        EXPECT_EQ(second->label(), "Tone Generator");
        EXPECT_NEAR(second->x() - (first->x() + first->width()), 10, 1);  // whole pixels
        EXPECT_EQ(first->isSelected(), selected == 0) << stored;
        EXPECT_EQ(second->isSelected(), selected == 1) << stored;
        // Showing the choice wrote nothing.
        if (!stored) {
            EXPECT_TRUE(store.getField(SettingsVO::IS_GENERATED_SOUND_FIELD).isNullish());
        }
        run(20);

        // The unselected radio is tapped first and the other one after it, so both directions are
        // stored and the pass ends on the value it began with.
        tap(stored ? *first : *second);
        EXPECT_EQ(settings().isGeneratedSound(), !stored);
        EXPECT_NE(first->isSelected(), second->isSelected());
        tap(stored ? *second : *first);
        EXPECT_EQ(settings().isGeneratedSound(), stored);
        // Taken off the stage so that the row of the next pass, added in the same place, is not
        // stacked on this one.
        row->removeFromParent();
    }
}
