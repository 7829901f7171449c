// The metronome: clicks written frame by frame into a dynamic sound stream at 20 to 300
// beats per minute, 1 to 12 beats per bar with an accent level per beat, and a display
// (the lit cell and the swing bar) that follows the frames the stream has played. Nothing
// is stored: every run starts at 60 BPM, 3 beats, levels 2, 1, 1.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "runtime/audio/DynamicSound.hpp"
#include "runtime/audio/Sound.hpp"
#include "runtime/controls/SpinnerList.hpp"
#include "runtime/display/TextField.hpp"
#include "screeens/BaseScreen.hpp"
#include "screeens/metronome/BPMController.hpp"
#include "screeens/metronome/BeatView.hpp"
#include "screeens/metronome/ClickEngine.hpp"
#include "screeens/metronome/MetronomeTimeline.hpp"

class MetronomeScreen : public BaseScreen {
public:
    // The embedded WAV click sounds 1, 2 and 3.
    static std::span<const std::uint8_t> s1();
    static std::span<const std::uint8_t> s2();
    static std::span<const std::uint8_t> s3();

    static constexpr std::size_t NUM_SAMPLES = ClickEngine::NUM_SAMPLES;
    static constexpr double GAP_BEAT = 5;

    MetronomeScreen();
    ~MetronomeScreen() override;

    // Stops the clicks and returns the dial to stopped (leaving the screen).
    void disposeScr();
    // Rebuilds the row of cells for the beats per bar, levels 2, 1, 1, ...
    void refreshBeats();
    // The base's work, then the layout of the controls once they exist.
    void invalidate(std::uint32_t flags = rt::Invalidation::ALL);

    int bpm() const { return _bpm; }
    int beatNumber() const { return _beatNumber; }
    const std::vector<std::shared_ptr<BeatView>>& beatViews() const { return _beatViews; }
    const std::shared_ptr<BPMController>& dial() const { return bpmContrl; }
    const std::shared_ptr<MetronomeTimeline>& timeLine() const { return _timeLine; }
    const std::shared_ptr<rt::TextField>& tempoLabel() const { return bpsLabel; }
    const std::shared_ptr<rt::SpinnerList>& beatsList() const { return beatList; }
    const std::shared_ptr<rt::Sprite>& beatRow() const { return _beatCont; }
    const std::vector<std::shared_ptr<rt::Sound>>& sounds() const { return mSounds; }
    const ClickEngine& engine() const { return _engine; }
    // The stream of the latest start, while it plays; none otherwise.
    const std::shared_ptr<rt::SoundChannel>& channel() const { return _channel; }
    // The number of the last beat the display showed (-1 before the first).
    std::int64_t lastBeat() const { return last_beat; }
    bool isInitialized() const { return initialized; }

protected:
    void initialize() override;
    void draw() override;
    void onActivate(rt::Event&) override {}
    void onDeactivate(rt::Event&) override { stopAndReset(); }

private:
    void buildControls();
    void layoutControls();
    void start();
    void stopSound();
    void reset();
    void stopAndReset();
    void onFrame();
    void onBeatsChosen();

    std::vector<std::shared_ptr<rt::Sound>> mSounds;
    int _bpm = 60;
    int _beatNumber = 3;
    std::vector<std::shared_ptr<BeatView>> _beatViews;
    ClickEngine _engine;
    std::int64_t last_beat = -1;
    std::int64_t prevPos = 0;  // frames played, as read at the last frame where it changed
    double prevDate = -1;      // loop time in ms at the previous display frame
    bool initialized = false;
    double _beatSize = 42;

    std::shared_ptr<rt::DynamicSound> _sound;
    std::shared_ptr<rt::SoundChannel> _channel;
    rt::ScopedListener _sampleListener;
    rt::ScopedListener _frameListener;

    std::shared_ptr<rt::Sprite> _beatCont;
    std::shared_ptr<MetronomeTimeline> _timeLine;
    std::shared_ptr<BPMController> bpmContrl;
    std::shared_ptr<rt::TextField> bpsLabel;
    std::shared_ptr<rt::SpinnerList> beatList;
    bool _built = false;
};
