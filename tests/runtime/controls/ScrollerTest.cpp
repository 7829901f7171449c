// Scrolling by touch: taps versus drags, flings, elastic edges, page snapping, policies
// and scroll bars, and a scroll range that follows changing content.
#include "ControlsFixture.hpp"
#include "runtime/controls/Buttons.hpp"
#include "runtime/controls/FlatDarkTheme.hpp"
#include "runtime/controls/List.hpp"
#include "runtime/controls/Scroller.hpp"

using namespace rt;

namespace {

// A column of 20 buttons 60 high in a 300 x 400 container at (0, 0).
struct Column {
    std::shared_ptr<ScrollContainer> sc = std::make_shared<ScrollContainer>();
    std::vector<std::shared_ptr<PushButton>> buttons;
    int triggered = 0, completes = 0;
    Column() {
        sc->setSize(300, 400);
        for (int i = 0; i < 20; ++i) {
            auto b = std::make_shared<PushButton>("Row " + std::to_string(i));
            b->setSize(300, 60);
            b->addEventListener(ControlEvent::TRIGGERED, [this](Event&) { ++triggered; });
            sc->addItem(b);
            buttons.push_back(b);
        }
        sc->addEventListener(ControlEvent::SCROLL_COMPLETE, [this](Event&) { ++completes; });
    }
    // The listeners count into this object: it goes with the container off the stage.
    ~Column() { sc->removeFromParent(); }
};

}  // namespace

TEST_F(ControlsTest, ShortDragIsATapLongDragScrollsWithoutTriggering) {
    FlatDarkTheme theme;
    Column c;
    add(c.sc);
    frame();
    EXPECT_EQ(c.sc->maxVerticalScrollPosition(), 20 * 60 - 400);

    drag({150, 200}, {150, 200 - kTapThreshold / 2});
    frame();
    EXPECT_EQ(c.triggered, 1);
    EXPECT_EQ(c.sc->verticalScrollPosition(), 0);

    // Held still before lifting: nothing is thrown, the content stays where the finger left it.
    drag({150, 300}, {150, 150}, 2000, 40, false);
    run(200);
    touch(TouchPhase::Ended, 150, 150);
    EXPECT_EQ(c.triggered, 1);
    EXPECT_NEAR(c.sc->verticalScrollPosition(), 150, 1);
    run(1000);
    EXPECT_NEAR(c.sc->verticalScrollPosition(), 150, 1);
    EXPECT_EQ(c.completes, 1);
    shot("scroll_container");
}

TEST_F(ControlsTest, FlingKeepsMovingThenSettlesAndATouchStopsIt) {
    Column c;
    add(c.sc);
    frame();
    fling({150, 350}, {150, 250});
    double atRelease = c.sc->verticalScrollPosition();
    run(200);
    double later = c.sc->verticalScrollPosition();
    EXPECT_GT(later, atRelease + 20);
    EXPECT_TRUE(c.sc->isScrolling());
    // A finger on the moving list stops it, and is no tap for the row under it.
    touch(TouchPhase::Began, 150, 200);
    double caught = c.sc->verticalScrollPosition();
    run(500);
    touch(TouchPhase::Ended, 150, 200);
    EXPECT_EQ(c.sc->verticalScrollPosition(), caught);
    EXPECT_EQ(c.triggered, 0);

    fling({150, 350}, {150, 100});
    run(5000);
    EXPECT_FALSE(c.sc->isScrolling());
    EXPECT_GE(c.sc->verticalScrollPosition(), 0);
    EXPECT_LE(c.sc->verticalScrollPosition(), c.sc->maxVerticalScrollPosition());
}

TEST_F(ControlsTest, DraggingPastAnEdgeStretchesAndBouncesBack) {
    Column c;
    add(c.sc);
    frame();
    drag({150, 100}, {150, 250}, 300, 10, false);
    double stretched = c.sc->verticalScrollPosition();
    EXPECT_LT(stretched, 0);
    EXPECT_GT(stretched, -150);  // held back by the elasticity
    touch(TouchPhase::Ended, 150, 250);
    run(1000);
    EXPECT_EQ(c.sc->verticalScrollPosition(), 0);

    c.sc->hasElasticEdges = false;
    drag({150, 100}, {150, 250});
    EXPECT_EQ(c.sc->verticalScrollPosition(), 0);
}

TEST_F(ControlsTest, PagesSnapToTheNearerPageOrFollowAFling) {
    auto sc = add(std::make_shared<ScrollContainer>());
    auto row = std::make_shared<HorizontalLayout>();
    sc->setLayout(row);
    sc->setSize(400, 300);
    sc->snapToPages = true;
    for (int i = 0; i < 4; ++i) sc->addItem(makeRectSkin(400, 300, 0x303030 + 0x202020 * i));
    frame();
    EXPECT_EQ(sc->horizontalPageCount(), 4);

    drag({300, 150}, {160, 150}, 1500, 30);  // slow, 35 % of a page
    run(1000);
    EXPECT_EQ(sc->horizontalScrollPosition(), 0);
    drag({300, 150}, {100, 150}, 1500, 30);  // slow, past half
    run(1000);
    EXPECT_EQ(sc->horizontalScrollPosition(), 400);
    fling({300, 150}, {240, 150});  // short but fast
    run(1000);
    EXPECT_EQ(sc->horizontalPageIndex(), 2);
    EXPECT_EQ(sc->horizontalScrollPosition(), 800);
    sc->scrollToPageIndex(0, 0, 0);
    EXPECT_EQ(sc->horizontalScrollPosition(), 0);
}

TEST_F(ControlsTest, PolicyOffBlocksAnAxisAndScrollBarsFollowTheirMode) {
    Column c;
    add(c.sc);
    c.sc->verticalScrollPolicy = Scroller::Policy::Off;
    c.sc->invalidate();
    frame();
    drag({150, 300}, {150, 100});
    EXPECT_EQ(c.sc->verticalScrollPosition(), 0);
    EXPECT_EQ(c.triggered, 0);  // still no tap after a long move

    c.sc->verticalScrollPolicy = Scroller::Policy::Auto;
    c.sc->scrollBarDisplayMode = Scroller::ScrollBarMode::Fixed;
    c.sc->invalidate();
    frame();
    EXPECT_TRUE(c.sc->verticalScrollBar()->visible());
    c.sc->scrollBarDisplayMode = Scroller::ScrollBarMode::Float;
    c.sc->invalidate();
    frame();
    drag({150, 300}, {150, 100}, 2000, 20, false);
    EXPECT_TRUE(c.sc->verticalScrollBar()->visible());
    EXPECT_GT(c.sc->verticalScrollBar()->y(), 0);
    touch(TouchPhase::Ended, 150, 100);
    run(2000);
    EXPECT_EQ(c.sc->verticalScrollBar()->alpha(), 0);
}

TEST_F(ControlsTest, RowAndColumnLayoutsAlignPadAndJustifyTheirItems) {
    struct Case {
        bool vertical;
        std::string hAlign, vAlign;
        // Two 100 x 50 items in a 400 x 300 group, padded 10 left and 20 at the top:
        // aligned within the padded area.
        std::vector<Point> expected;
    };
    const Case cases[] = {
        {true, "left", "top", {{10, 20}, {10, 80}}},
        {true, "center", "middle", {{155, 105}, {155, 165}}},
        {true, "right", "bottom", {{300, 190}, {300, 250}}},
        {false, "center", "middle", {{100, 135}, {210, 135}}},
        {false, "right", "top", {{190, 20}, {300, 20}}},
    };
    for (const Case& c : cases) {
        auto group = add(std::make_shared<LayoutGroup>());
        std::shared_ptr<Layout> l = c.vertical ? std::shared_ptr<Layout>(std::make_shared<VerticalLayout>())
                                               : std::make_shared<HorizontalLayout>();
        l->gap = 10;
        l->paddingLeft = 10;
        l->paddingTop = 20;
        l->horizontalAlign = c.hAlign;
        l->verticalAlign = c.vAlign;
        group->setLayout(l);
        group->setSize(400, 300);
        auto a = makeRectSkin(100, 50, 0xFFFFFF), b = makeRectSkin(100, 50, 0xFFFFFF);
        group->addItem(a);
        group->addItem(b);
        frame();
        EXPECT_EQ((Point{a->x(), a->y()}), c.expected[0]) << c.vertical << " " << c.hAlign << " " << c.vAlign;
        EXPECT_EQ((Point{b->x(), b->y()}), c.expected[1]) << c.vertical << " " << c.hAlign << " " << c.vAlign;
        group->removeFromParent();
    }
    // A justified column stretches controls to the width inside the padding, and a group
    // without a size measures its items.
    auto group = add(std::make_shared<LayoutGroup>());
    auto col = std::make_shared<VerticalLayout>();
    col->horizontalAlign = "justify";
    col->setPadding(5);
    group->setLayout(col);
    auto button = std::make_shared<PushButton>("Reset");
    button->setSize(NAN, 40);
    group->addItem(button);
    group->addItem(makeRectSkin(200, 30, 0));
    frame();
    EXPECT_EQ(group->actualWidth(), 210);
    EXPECT_EQ(group->actualHeight(), 5 + 40 + 30 + 5);
    EXPECT_EQ(button->actualWidth(), 200);

    // An anchor layout leaves freely placed widgets where they are and measures their extent.
    auto free = add(std::make_shared<LayoutGroup>());
    free->setLayout(std::make_shared<AnchorLayout>());
    auto gear = makeRectSkin(40, 40, 0xFFFFFF), label = makeRectSkin(120, 30, 0xFFFFFF);
    gear->setPosition(300, 20);
    label->setPosition(15, 400);
    free->addItem(gear);
    free->addItem(label);
    frame();
    EXPECT_EQ((Point{gear->x(), gear->y()}), (Point{300, 20}));
    EXPECT_EQ((Point{label->x(), label->y()}), (Point{15, 400}));
    EXPECT_EQ(free->actualWidth(), 340);
    EXPECT_EQ(free->actualHeight(), 430);
}

// Content that grows after the first layout (rows added, a row growing, a list's data
// growing) widens the scroll range, and shrinking narrows it again.
TEST_F(ControlsTest, ScrollRangeFollowsContentThatChangesAfterTheFirstLayout) {
    FlatDarkTheme theme;
    auto sc = add(std::make_shared<ScrollContainer>());
    sc->setSize(300, 400);
    std::vector<std::shared_ptr<PushButton>> rows;
    auto addRow = [&] {
        rows.push_back(std::make_shared<PushButton>("Row"));
        rows.back()->setSize(300, 60);
        sc->addItem(rows.back());
    };
    for (int i = 0; i < 5; ++i) addRow();
    frame();
    EXPECT_EQ(sc->maxVerticalScrollPosition(), 0);
    for (int i = 0; i < 5; ++i) addRow();
    frame();
    EXPECT_EQ(sc->maxVerticalScrollPosition(), 10 * 60 - 400);
    rows[0]->setSize(300, 160);
    frame();
    EXPECT_EQ(sc->maxVerticalScrollPosition(), 10 * 60 + 100 - 400);
    sc->removeItem(rows[0].get());
    sc->removeItem(rows[1].get());
    frame();
    EXPECT_EQ(sc->maxVerticalScrollPosition(), 8 * 60 - 400);

    auto list = add(std::make_shared<ListControl>());
    list->setSize(300, 400);
    auto data = std::make_shared<ListCollection>();
    list->setDataProvider(data);
    frame();
    EXPECT_EQ(list->maxVerticalScrollPosition(), 0);
    for (int i = 0; i < 40; ++i) data->addItem(std::string("Item"));
    frame();
    double rowH = list->typicalItemHeight();
    ASSERT_GT(rowH, 0);
    EXPECT_EQ(list->maxVerticalScrollPosition(), 40 * rowH - 400);
}
