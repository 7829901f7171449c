// The metronome screen in a bare navigator on a phone-sized offscreen display, on the
// virtual clock and the virtual speakers, with touches in stage units.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "constants/Fonts.hpp"
#include "core/MainFacade.hpp"
#include "runtime/audio/AudioOutput.hpp"
#include "runtime/controls/Navigator.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/display/Display.hpp"
#include "screeens/metronome/MetronomeScreen.hpp"
#include "view/Sizes.hpp"

class MetronomeFixture : public ::testing::Test {
protected:
    // The facade, the audio output and the loop are shared by the whole process, so the first two
    // are reset before and after each test. The display comes before whatever is built on its
    // stage.
    void SetUp() override {
        MainFacade::resetForTests();
        rt::AudioOutput::instance().reset();
        Fonts::init();
        display = std::make_unique<rt::Display>(rt::DisplayOptions{.stageWidth = 480, .stageHeight = 800});
        display->stage().setColor(0x1B2033);
        auto& facade = MainFacade::instance();
        facade.init(display->nativeStagePtr());
        facade.sizes = std::make_shared<Sizes>(display->nativeStagePtr());
        nav = std::make_shared<rt::ScreenNavigator>();
        // Replaces the transition by one that is done at once, so showScreen leaves no screen half
        // way.
        nav->transition = [](auto, auto, std::function<void(bool)> done) { done(false); };
        nav->setSize(480, 800);
        facade.setNavigator(nav);
        display->stage().addChild(nav);
        display->stage().start();
        // The fixture keeps its own pointer, so a test can still ask the screen for its channel
        // after leaving it.
        screen = std::make_shared<MetronomeScreen>();
        nav->addScreen("Metronome", rt::ScreenItem::ofInstance(screen));
        nav->addScreen("IconsScreen", rt::ScreenItem::ofInstance(std::make_shared<rt::NavigatorScreen>()));
        nav->showScreen("Metronome");
        run(100);
    }
    // Sound stops first, then the stage is emptied, and the display that owns the stage goes after
    // the screen and the navigator.
    void TearDown() override {
        rt::AudioOutput::instance().reset();
        display->stage().removeChildren();
        screen.reset();
        nav.reset();
        display.reset();
        MainFacade::resetForTests();
    }

    void run(double ms) { rt::Loop::main().runFor(ms); }
    BPMController& dial() { return *screen->dial(); }
    rt::Point dialCentre() { return dial().localToGlobal({0, 0}); }
    void touch(rt::TouchPhase ph, rt::Point p, int id = 1) { display->stage().handleTouch(id, ph, p.x, p.y); }
    // The clock moves 30 ms while the finger is down and not at all after the lift: a tap made
    // after run(1010) lifts at 1040 ms.
    void tap(rt::Point p, int id = 1) {
        touch(rt::TouchPhase::Began, p, id);
        run(30);
        touch(rt::TouchPhase::Ended, p, id);
    }
    void tapToggle(int id = 1) { tap(dialCentre(), id); }
    // Sets the tempo as a drag would leave it, then starts the clicks.
    void playAt(double bpm) {
        dial().currentBeats = bpm;
        tapToggle();
        // Needs a stopped metronome: the tap flips the state, so calling this while it plays would
        // stop it and fail here.
        ASSERT_TRUE(dial().isPlaying);
    }
    // Interleaved stereo, so size() / 2 is the number of frames. It is a reference to the live
    // recording, which grows as the loop runs.
    const std::vector<float>& played() { return rt::AudioOutput::instance().played(); }
    void shot(const std::string& name) {
        display->saveScreenshot(std::string(TUNER_TEST_OUTPUT_DIR) + "/metronome_" + name + ".png");
    }

    std::unique_ptr<rt::Display> display;
    std::shared_ptr<rt::ScreenNavigator> nav;
    std::shared_ptr<MetronomeScreen> screen;
};
