// Touch routing and capture, buttons, keys and the native list above the GPU stage.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/display/Button.hpp"
#include "runtime/display/Display.hpp"
#include "runtime/display/Quad.hpp"

using namespace rt;

namespace {

// Feeds made-up touches and keys into stages and checks which objects hear of them, in which phase
// and at which local point. Recorder listens on one object and keeps a row of phases and local
// points, which the routing tests compare after their touches. Its listener holds a plain pointer
// to the Recorder, so the Recorder must stay in place for as long as that object may still receive
// touches. Other tests use their own counters or ask the stage directly what lies under a point.
struct Recorder {
    std::vector<TouchPhase> phases;
    std::vector<Point> local;
    void attach(const std::shared_ptr<DisplayObject>& o) {
        // A raw pointer, because a shared_ptr captured by a listener stored on the same object
        // would keep that object alive for good.
        DisplayObject* self = o.get();
        o->addEventListener(TouchEvent::TOUCH, [this, self](Event& e) {
            // An event can arrive without a touch on this object, as when a hovering pointer
            // leaves it; such events add no row.
            if (auto* t = static_cast<TouchEvent&>(e).getTouch(*self)) {
                phases.push_back(t->phase);
                local.push_back(t->getLocation(*self));
            }
        });
    }
};

}  // namespace

TEST(Touch, StaysWithTheObjectItBeganOnAndBubbles) {
    Stage st(200, 100);
    auto box = st.add<Sprite>();
    box->setPosition(10, 10);
    auto a = box->add<Quad>(50, 50);
    auto b = st.add<Quad>(50, 50);
    b->setX(100);
    Recorder ra, rb, rbox;
    ra.attach(a);
    rb.attach(b);
    rbox.attach(box);

    st.handleTouch(1, TouchPhase::Began, 20, 30);
    st.handleTouch(1, TouchPhase::Moved, 120, 30);  // over b now, but still a's
    st.handleTouch(1, TouchPhase::Ended, 120, 30);

    EXPECT_EQ(ra.phases, (std::vector{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
    EXPECT_EQ(rbox.phases.size(), 3u);  // bubbled to the container
    EXPECT_TRUE(rb.phases.empty());
    EXPECT_EQ(ra.local[0], (Point{10, 20}));
    // Local points are not clamped to the object: stage (120, 30) less the box's (10, 10) is (110,
    // 20), well outside the 50 wide quad.
    EXPECT_EQ(ra.local[2], (Point{110, 20}));
}

TEST(Touch, HitTestingHonoursOrderVisibilityTouchabilityAndMasks) {
    Stage st(100, 100);
    auto under = st.add<Quad>(50, 50);
    auto over = st.add<Quad>(50, 50);
    EXPECT_EQ(st.hitTestStage({10, 10}), over);
    over->setTouchable(false);
    EXPECT_EQ(st.hitTestStage({10, 10}), under);
    under->setVisible(false);
    EXPECT_EQ(st.hitTestStage({10, 10}), nullptr);
    // From here on `over` is still untouchable, so the results depend on `under` and its mask
    // alone.
    under->setVisible(true);
    under->setMask(std::make_shared<Quad>(20, 20));
    EXPECT_EQ(st.hitTestStage({10, 10}), under);
    EXPECT_EQ(st.hitTestStage({30, 30}), nullptr);

    // A mask without a parent sits in the masked object's own space, wherever that
    // object is on the stage.
    under->setPosition(40, 40);
    auto mask = std::make_shared<Quad>(20, 20);
    mask->setPosition(5, 5);
    under->setMask(mask);
    // The mask now covers 45 to 65 on the stage in both directions. Both misses below lie inside
    // the quad's 40 to 90, so only the mask can reject them.
    EXPECT_EQ(st.hitTestStage({50, 50}), under);
    EXPECT_EQ(st.hitTestStage({42, 42}), nullptr);
    EXPECT_EQ(st.hitTestStage({70, 70}), nullptr);
}

TEST(Touch, AnObjectScaledToNothingCoversNoPoint) {
    Stage st(100, 100);
    auto under = st.add<Quad>(100, 100);
    // A level bar at height 0 at its parent's origin, far from the touches.
    auto box = st.add<Sprite>();
    box->setPosition(80, 90);
    auto flat = box->add<Quad>(10, 1);
    // A zero scale cannot be inverted, so no stage point maps back into the bar. The point (20,
    // 20) catches a hit test that turns every point into the local origin, and (80, 90) is where
    // the collapsed bar sits.
    for (auto [sx, sy] : {std::pair{1.0, 0.0}, std::pair{0.0, 1.0}, std::pair{0.0, 0.0}}) {
        flat->setScaleX(sx);
        flat->setScaleY(sy);
        EXPECT_EQ(st.hitTestStage({20, 20}), under) << sx << " " << sy;
        EXPECT_EQ(st.hitTestStage({80, 90}), under) << sx << " " << sy;
    }
    flat->setScale(1);
    // At full scale the bar spans 80 to 90 by 90 to 91, so y has to be 90.5 to land inside its
    // single unit of height.
    EXPECT_EQ(st.hitTestStage({85, 90.5}), flat);
}

TEST(Touch, SecondFingerMakesTheFirstStationaryAndHoverLeavesTheOldTarget) {
    Stage st(200, 100);
    auto a = st.add<Quad>(50, 50);
    auto b = st.add<Quad>(50, 50);
    b->setX(100);
    std::vector<std::pair<int, TouchPhase>> seenByA;
    a->addEventListener(TouchEvent::TOUCH, [&](Event& e) {
        // Goes through every touch the event carries, not just those on `a`, which is how finger 2
        // shows up here while it rests on `b`.
        for (auto& t : static_cast<TouchEvent&>(e).touches()) seenByA.push_back({t.id, t.phase});
    });
    st.handleTouch(1, TouchPhase::Began, 10, 10);
    st.handleTouch(2, TouchPhase::Began, 120, 10);  // goes to b: a sees nothing
    st.handleTouch(1, TouchPhase::Moved, 12, 10);
    // One entry from the first press and two from the move, which lists both fingers. It is an
    // ASSERT because the next lines index into the vector.
    ASSERT_EQ(seenByA.size(), 3u);
    EXPECT_EQ(seenByA[1], (std::pair{1, TouchPhase::Moved}));
    EXPECT_EQ(seenByA[2], (std::pair{2, TouchPhase::Stationary}));

    Stage hover(200, 100);
    auto h = hover.add<Quad>(50, 50);
    int events = 0, withTouch = 0;
    h->addEventListener(TouchEvent::TOUCH, [&](Event& e) {
        ++events;
        withTouch += static_cast<TouchEvent&>(e).interactsWith(*h);
    });
    hover.handleTouch(0, TouchPhase::Hover, 10, 10);
    // Nothing lies at (150, 10), yet the quad hovered before still gets an event, one that holds
    // no touch on it.
    hover.handleTouch(0, TouchPhase::Hover, 150, 10);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(withTouch, 1);  // the second only says the pointer left
}

TEST(Button, TriggersOnlyWhenReleasedOverItAndShowsDownWhilePressed) {
    Stage st(400, 100);
    auto up = Texture::fromColor(40, 20, 0xFF000000), down = Texture::fromColor(40, 20, 0xFFFFFFFF);
    auto btn = st.add<Button>(up, down);
    btn->setPosition(10, 10);
    int triggered = 0;
    // Listening on the stage rather than the button also checks that the event bubbles up.
    st.addEventListener(Button::TRIGGERED, [&](Event&) { ++triggered; });

    st.handleTouch(1, TouchPhase::Began, 20, 20);
    EXPECT_EQ(btn->image()->texture(), down);
    st.handleTouch(1, TouchPhase::Ended, 22, 20);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(btn->image()->texture(), up);

    st.handleTouch(1, TouchPhase::Began, 20, 20);
    // The button ends at x = 50, so dragging to 300 brings it back up while the finger is still
    // down, and the release there must leave the count at 1.
    st.handleTouch(1, TouchPhase::Moved, 300, 20);
    EXPECT_EQ(btn->state(), Button::State::Up);
    st.handleTouch(1, TouchPhase::Ended, 300, 20);
    EXPECT_EQ(triggered, 1);
}

TEST(Keys, PrioritiesStopAndPreventTheBackDefault) {
    NativeStage ns(100, 100);
    int backDefault = 0;
    ns.onBackDefault = [&] { ++backDefault; };
    std::vector<std::string> order;
    bool panelOpen = true;
    ns.addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) { order.push_back("screen"); e.preventDefault(); });
    // Added second but with priority 1, so it runs ahead of the "screen" listener, which has the
    // default priority.
    ns.addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) {
        order.push_back("panel");
        if (panelOpen) {
            e.preventDefault();
            // Both listeners sit on the same object, so the immediate form is needed to keep
            // "screen" from running.
            e.stopImmediatePropagation();
        }
    }, 1);

    EXPECT_TRUE(ns.handleKey(Keyboard::BACK));
    EXPECT_EQ(order, (std::vector<std::string>{"panel"}));
    panelOpen = false;
    ns.handleKey(Keyboard::BACK);
    EXPECT_EQ(order, (std::vector<std::string>{"panel", "panel", "screen"}));
    // On the second press the panel lets the key through, but "screen" prevents the default, so
    // the count is still 0.
    EXPECT_EQ(backDefault, 0);

    ns.removeEventListeners(KeyboardEvent::KEY_DOWN);
    EXPECT_FALSE(ns.handleKey(Keyboard::BACK));
    EXPECT_EQ(backDefault, 1);
    ns.handleKey(Keyboard::LEFT);  // only the back key leaves
    EXPECT_EQ(backDefault, 1);
}

TEST(Display, NativeObjectsTakeTouchesAboveTheGpuStageAndStoppedRenderingKeepsTheLastFrame) {
    Display d({.stageWidth = 100, .stageHeight = 50});
    d.stage().start();
    auto gpu = d.stage().add<Quad>(100, 50, 0xFF0000);
    auto native = d.nativeStage().add<Quad>(50, 50, 0x00FF00);
    Recorder rg, rn;
    rg.attach(gpu);
    rn.attach(native);
    // Both quads cover (10, 10) and only the native one may get it; (80, 10) is past its 50 units
    // and falls through to the GPU stage.
    d.injectTouch(1, TouchPhase::Began, 10, 10);
    d.injectTouch(1, TouchPhase::Ended, 10, 10);
    d.injectTouch(1, TouchPhase::Began, 80, 10);
    d.injectTouch(1, TouchPhase::Ended, 80, 10);
    EXPECT_EQ(rn.phases.size(), 2u);
    EXPECT_EQ(rg.phases.size(), 2u);

    auto shot = d.screenshot();
    EXPECT_EQ(shot->getPixel32(10, 10), 0xFF00FF00u);
    EXPECT_EQ(shot->getPixel32(80, 10), 0xFFFF0000u);

    // Stopped, the GPU stage draws nothing new and gets no frames or touches.
    int frames = 0;
    d.stage().addEventListener(EnterFrameEvent::ENTER_FRAME, [&](Event&) { ++frames; });
    d.stage().stop();
    // Changed while stopped: screenshots must keep showing red until the stage is started again,
    // then blue.
    gpu->setColor(0x0000FF);
    Loop::main().runFor(100);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(d.screenshot()->getPixel32(80, 10), 0xFFFF0000u);
    d.injectTouch(1, TouchPhase::Began, 80, 10);
    EXPECT_EQ(rg.phases.size(), 2u);
    // Lifts the finger so that touch 1 is not left down when the stage restarts.
    d.injectTouch(1, TouchPhase::Ended, 80, 10);

    d.stage().start();
    Loop::main().runFor(100);
    EXPECT_GE(frames, 5);
    EXPECT_EQ(d.screenshot()->getPixel32(80, 10), 0xFF0000FFu);
}

TEST(Touch, KeepsReachingTheOriginalAncestorsWhenItsTargetIsTakenOut) {
    // A clip swapping its frame picture on press, as an animated button does.
    auto stage = std::make_shared<Stage>(100, 100);
    Stage& st = *stage;
    auto clip = st.add<Sprite>();
    auto upArt = clip->add<Quad>(50, 50);
    auto downArt = std::make_shared<Quad>(50, 50);
    std::vector<TouchPhase> seen;
    clip->addEventListener(TouchEvent::TOUCH, [&](Event& ev) {
        auto& e = static_cast<TouchEvent&>(ev);
        const Touch* t = e.getTouch(*clip);
        if (!t) return;
        seen.push_back(t->phase);
        if (t->phase == TouchPhase::Began) {
            // Takes the touched quad out in the middle of its own Began event. It has no parent
            // afterwards, so Ended can reach the clip only through the chain of ancestors fixed
            // when the touch began.
            clip->removeChildren();
            clip->addChild(downArt);
        }
    });
    int stageSaw = 0;
    st.addEventListener(TouchEvent::TOUCH, [&](Event&) { ++stageSaw; });
    st.handleTouch(1, TouchPhase::Began, 10, 10);
    st.handleTouch(1, TouchPhase::Ended, 10, 10);
    EXPECT_EQ(seen, (std::vector{TouchPhase::Began, TouchPhase::Ended}));
    EXPECT_EQ(stageSaw, 2);  // once per event, not once per object of the chain
}
