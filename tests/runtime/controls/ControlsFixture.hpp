// A phone-sized offscreen display on the virtual clock, with touches by point or by
// object, and screenshots into the build folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/controls/Control.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/display/Display.hpp"

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        display = std::make_unique<rt::Display>(rt::DisplayOptions{.stageWidth = 480, .stageHeight = 800});
        display->stage().setColor(0x202327);
        display->stage().start();
    }
    void TearDown() override {
        stage().removeChildren();
        display.reset();
    }

    rt::Stage& stage() { return display->stage(); }
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> c) {
        stage().addChild(c);
        return c;
    }
    // One frame (validation happens in frames).
    void frame(int n = 1) { rt::Loop::main().runFor(n * 1000.0 / 60 + 0.5); }
    void run(double ms) { rt::Loop::main().runFor(ms); }

    void touch(rt::TouchPhase ph, double x, double y, int id = 1) { stage().handleTouch(id, ph, x, y); }
    void tap(double x, double y) {
        touch(rt::TouchPhase::Began, x, y);
        run(50);
        touch(rt::TouchPhase::Ended, x, y);
        frame();
    }
    // The centre of an object in stage coordinates.
    rt::Point centreOf(const rt::DisplayObject& o) {
        rt::Rectangle b = o.getBounds(&stage());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    void tap(const rt::DisplayObject& o) {
        auto c = centreOf(o);
        tap(c.x, c.y);
    }
    // A finger moved in `steps` moves over `ms`, then lifted (or held, when hold is set).
    void drag(rt::Point from, rt::Point to, double ms = 300, int steps = 10, bool lift = true) {
        touch(rt::TouchPhase::Began, from.x, from.y);
        for (int i = 1; i <= steps; ++i) {
            run(ms / steps);
            double t = double(i) / steps;
            touch(rt::TouchPhase::Moved, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        }
        if (lift) touch(rt::TouchPhase::Ended, to.x, to.y);
    }
    // A quick swipe that leaves the content moving.
    void fling(rt::Point from, rt::Point to) { drag(from, to, 80, 4); }

    void shot(const std::string& name) {
        display->saveScreenshot(std::string(TUNER_TEST_OUTPUT_DIR) + "/controls_" + name + ".png");
    }

    std::unique_ptr<rt::Display> display;
};
