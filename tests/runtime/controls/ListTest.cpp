// Lists by touch: virtual rows, selection, tiled rows, data changes, the tree, the picker
// with its pop-up and the spinner wheel.
#include <any>
#include <string>
#include <vector>

#include "ControlsFixture.hpp"
#include "runtime/controls/FlatDarkTheme.hpp"
#include "runtime/controls/PickerList.hpp"
#include "runtime/controls/SpinnerList.hpp"
#include "runtime/controls/Tree.hpp"

using namespace rt;

namespace {

std::shared_ptr<ListCollection> numbered(int n, const std::string& prefix = "Item ") {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(prefix + std::to_string(i));
    return ListCollection::of(v);
}

std::string labelOf(const std::shared_ptr<Control>& r) {
    auto* b = dynamic_cast<PushButton*>(r.get());
    return b ? b->label() : "";
}

}  // namespace

class ListTest : public ControlsTest {
protected:
    FlatDarkTheme theme;
};

TEST_F(ListTest, ThousandRowsBuildOnlyTheRenderersInViewAndReuseThemWhileScrolling) {
    auto list = add(std::make_shared<ListControl>());
    list->setSize(480, 600);
    list->setDataProvider(numbered(1000));
    frame();
    double rowH = list->typicalItemHeight();
    ASSERT_GT(rowH, 0);
    int inView = int(std::ceil(600 / rowH)) + 1;
    EXPECT_LE(list->numActiveRenderers(), inView);
    EXPECT_LE(list->numRenderersCreated(), inView + 1);
    EXPECT_EQ(list->maxVerticalScrollPosition(), 1000 * rowH - 600);

    for (int i = 0; i < 10; ++i) {
        fling({240, 550}, {240, 150});
        run(300);
    }
    run(5000);
    EXPECT_GT(list->verticalScrollPosition(), 2000);
    EXPECT_LE(list->numRenderersCreated(), inView + 2);
    int first = int(list->verticalScrollPosition() / rowH);
    ASSERT_TRUE(list->rendererFor(first + 1));
    EXPECT_EQ(labelOf(list->rendererFor(first + 1)), "Item " + std::to_string(first + 1));
    EXPECT_FALSE(list->rendererFor(0));

    list->scrollToDisplayIndex(999);
    frame();
    EXPECT_EQ(list->verticalScrollPosition(), list->maxVerticalScrollPosition());
    EXPECT_EQ(labelOf(list->rendererFor(999)), "Item 999");
    shot("list");
}

TEST_F(ListTest, TapSelectsARowADragDoesNotAndCodeCanSelectSilently) {
    auto list = add(std::make_shared<ListControl>());
    list->setSize(480, 400);
    list->setDataProvider(numbered(30));
    std::vector<int> changes;
    list->addEventListener(ControlEvent::CHANGE, [&](Event&) { changes.push_back(list->selectedIndex()); });
    frame();
    double rowH = list->typicalItemHeight();
    tap(240, rowH * 2.5);
    EXPECT_EQ(list->selectedIndex(), 2);
    EXPECT_EQ(std::any_cast<std::string>(list->selectedItem()), "Item 2");
    auto* r = dynamic_cast<ToggleButton*>(list->rendererFor(2).get());
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isSelected());

    drag({240, rowH * 4.5}, {240, rowH * 1.5});
    EXPECT_EQ(list->selectedIndex(), 2);
    list->setSelectedIndex(5, false);
    list->setSelectedIndex(7);
    EXPECT_EQ(changes, (std::vector<int>{2, 7}));
    // A selection past the end selects nothing.
    list->setSelectedIndex(99);
    EXPECT_EQ(list->selectedIndex(), -1);
}

TEST_F(ListTest, DataChangesRedrawTheRows) {
    auto data = numbered(5);
    auto list = add(std::make_shared<ListControl>());
    list->setSize(480, 400);
    list->setDataProvider(data);
    list->setSelectedIndex(4);
    frame();
    data->setItemAt(std::string("Changed"), 1);
    EXPECT_EQ(labelOf(list->rendererFor(1)), "Changed");
    data->removeItemAt(4);
    frame();
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_FALSE(list->rendererFor(4));
    data->addItemAt(std::string("First"), 0);
    frame();
    EXPECT_EQ(labelOf(list->rendererFor(0)), "First");
    EXPECT_EQ(labelOf(list->rendererFor(2)), "Changed");
    list->labelFunction = [](const std::any& a) { return "> " + std::any_cast<std::string>(a); };
    data->updateAll();
    frame();
    EXPECT_EQ(labelOf(list->rendererFor(0)), "> First");
}

TEST_F(ListTest, TiledRowsJustifyColumnsAcrossTheWidthAndVirtualiseByRow) {
    auto list = add(std::make_shared<ListControl>());
    auto tiles = std::make_shared<TiledRowsLayout>();
    tiles->requestedColumnCount = 2;
    tiles->horizontalAlign = "justify";
    tiles->verticalAlign = "top";
    tiles->useSquareTiles = false;
    tiles->horizontalGap = tiles->verticalGap = 30;
    list->setLayout(tiles);
    list->setSize(400, 500);
    list->setItemRendererFactory([] {
        auto r = std::make_shared<DefaultListItemRenderer>();
        r->setSize(150, 120);
        return r;
    });
    list->setDataProvider(numbered(2069, "Chord "));
    frame();
    auto r0 = list->rendererFor(0), r1 = list->rendererFor(1), r2 = list->rendererFor(2);
    ASSERT_TRUE(r0 && r1 && r2);
    EXPECT_EQ(r0->x(), 0);
    EXPECT_EQ(r1->x(), 400 - 150);  // justified: the second column ends at the right edge
    EXPECT_EQ(r2->y(), 120 + 30);
    EXPECT_EQ(r2->x(), 0);
    int rows = (2069 + 1) / 2;
    EXPECT_EQ(list->maxVerticalScrollPosition(), rows * 120 + (rows - 1) * 30 - 500);
    EXPECT_LE(list->numActiveRenderers(), 2 * (int(500 / 150) + 2));
    tap(*r1);
    EXPECT_EQ(list->selectedIndex(), 1);
    shot("tiles");
}

TEST_F(ListTest, TreeBranchesOpenAndCloseOnTapAndLeavesAreSelected) {
    auto tree = add(std::make_shared<Tree>());
    tree->setSize(300, 700);
    std::vector<std::shared_ptr<TreeNode>> keys;
    for (std::string k : {"C", "C#", "D"}) {
        auto key = std::make_shared<TreeNode>();
        key->label = k;
        for (std::string t : {"major", "minor", "7"}) {
            auto n = std::make_shared<TreeNode>();
            n->label = k + t;
            key->children.push_back(n);
        }
        keys.push_back(key);
    }
    tree->setRoots(keys);
    std::vector<std::string> changes;
    tree->addEventListener(ControlEvent::CHANGE, [&](Event&) {
        changes.push_back(tree->selectedNode() ? tree->selectedNode()->label : "-");
    });
    frame();
    EXPECT_EQ(tree->dataProvider()->length(), 3);
    double rowH = tree->typicalItemHeight();

    tap(100, rowH * 1.5);  // "C#": opens
    EXPECT_TRUE(tree->isBranchOpen(keys[1].get()));
    EXPECT_EQ(tree->dataProvider()->length(), 6);
    tap(100, rowH * 3.5);  // its second child
    EXPECT_EQ(tree->selectedNode(), keys[1]->children[1]);
    frame();
    auto* leaf = dynamic_cast<TreeItemRenderer*>(tree->rendererFor(3).get());
    auto* branch = dynamic_cast<TreeItemRenderer*>(tree->rendererFor(1).get());
    ASSERT_TRUE(leaf && branch);
    EXPECT_GT(leaf->labelRenderer()->x(), branch->labelRenderer()->x());  // indented
    EXPECT_TRUE(branch->isOpenBranch());
    ASSERT_TRUE(branch->disclosureIcon());
    EXPECT_FALSE(leaf->disclosureIcon());
    shot("tree");

    tap(100, rowH * 1.5);  // closes again; the selected leaf stays selected out of view
    EXPECT_FALSE(tree->isBranchOpen(keys[1].get()));
    EXPECT_EQ(tree->dataProvider()->length(), 3);
    EXPECT_EQ(changes, (std::vector<std::string>{"C#", "C#minor", "C#"}));

    tree->openBranch(keys[0]);
    tree->setSelectedNode(keys[0]->children[0]);
    EXPECT_EQ(tree->selectedIndex(), 1);
    EXPECT_EQ(changes.back(), "Cmajor");
}

TEST_F(ListTest, PickerOpensAPopUpListAndClosesOnChoiceOutsideTapAndBackKey) {
    auto picker = add(std::make_shared<PickerList>());
    picker->setPosition(40, 100);
    picker->setSize(300, 44);
    picker->prompt = "Choose";
    picker->setDataProvider(ListCollection::of(std::vector<std::string>{"A B C D E F G", "A H C D E F G",
                                                                        "La Si Do Re Mi Fa Sol"}));
    int changes = 0, closes = 0;
    picker->addEventListener(ControlEvent::CHANGE, [&](Event&) { ++changes; });
    picker->addEventListener(ControlEvent::CLOSE, [&](Event&) { ++closes; });
    picker->setSelectedIndex(0, false);
    frame();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(picker->button()->label(), "A B C D E F G");

    tap(*picker);
    ASSERT_TRUE(picker->isOpen());
    auto list = picker->list();
    frame();
    shot("picker_open");
    // Centred vertically between the margins, as wide as the stage less the sides.
    EXPECT_EQ(list->x(), 25);
    EXPECT_EQ(list->actualWidth(), 480 - 50);
    EXPECT_NEAR(list->y() + list->actualHeight() / 2, 400, 1);
    auto row1 = list->rendererFor(1);
    ASSERT_TRUE(row1);
    tap(*row1);
    EXPECT_FALSE(picker->isOpen());
    EXPECT_EQ(picker->selectedIndex(), 1);
    EXPECT_EQ(changes, 1);
    frame();
    EXPECT_EQ(picker->button()->label(), "A H C D E F G");

    tap(*picker);
    ASSERT_TRUE(picker->isOpen());
    tap(240, 30);  // on the overlay, outside the list
    EXPECT_FALSE(picker->isOpen());

    tap(*picker);
    ASSERT_TRUE(picker->isOpen());
    EXPECT_TRUE(display->nativeStage().handleKey(Keyboard::BACK));  // the pop-up took the key
    EXPECT_FALSE(picker->isOpen());
    EXPECT_EQ(display->nativeStage().backDefaultCount(), 0);
    EXPECT_FALSE(display->nativeStage().handleKey(Keyboard::BACK));  // closed: the system's again
    EXPECT_EQ(closes, 3);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(PopUpManager::numPopUps(), 0);

    // Taken off the stage while open, the picker closes its list.
    tap(*picker);
    ASSERT_TRUE(picker->isOpen());
    picker->removeFromParent();
    EXPECT_FALSE(picker->isOpen());
    EXPECT_EQ(PopUpManager::numPopUps(), 0);
}

TEST_F(ListTest, SpinnerSnapsARowIntoTheMiddleAndSelectsIt) {
    auto spinner = add(std::make_shared<SpinnerList>());
    spinner->setSize(180, 270);
    spinner->setPosition(150, 200);
    std::vector<int> hz;
    for (int f = 415; f <= 465; ++f) hz.push_back(f);
    spinner->setDataProvider(ListCollection::of(hz));
    spinner->labelFunction = [](const std::any& a) { return std::to_string(std::any_cast<int>(a)) + " HZ"; };
    std::vector<int> changes;
    spinner->addEventListener(ControlEvent::CHANGE, [&](Event&) { changes.push_back(spinner->selectedIndex()); });
    spinner->setSelectedIndex(25, false);  // 440
    frame(2);
    double rowH = spinner->typicalItemHeight();
    ASSERT_GT(rowH, 0);
    EXPECT_EQ(spinner->verticalScrollPosition(), 25 * rowH);
    auto mid = spinner->rendererFor(25);
    ASSERT_TRUE(mid);
    EXPECT_NEAR(mid->y() - spinner->verticalScrollPosition() + rowH / 2, 135, 1);
    EXPECT_NEAR(spinner->selectionOverlaySkin()->y() + rowH / 2, 135, 1);
    shot("spinner");

    // Two rows up, slowly: the wheel settles on 442.
    drag({240, 335 + rowH}, {240, 335 - rowH * 1.1}, 1500, 30, false);
    run(300);
    touch(TouchPhase::Ended, 240, 335 - rowH * 1.1);
    run(1000);
    EXPECT_EQ(spinner->selectedIndex(), 27);
    EXPECT_EQ(spinner->verticalScrollPosition(), 27 * rowH);
    // A tap on the row above the middle turns the wheel to it.
    tap(240, 335 - rowH);
    run(1000);
    EXPECT_EQ(spinner->selectedIndex(), 26);
    // Flung far past the end it rests on the last value.
    for (int i = 0; i < 3; ++i) fling({240, 450}, {240, 210}), run(100);
    run(5000);
    EXPECT_EQ(spinner->selectedIndex(), 50);
    EXPECT_EQ(changes.front(), 27);
    EXPECT_EQ(changes.back(), 50);

    // A choice made by code while the wheel still coasts (a reset after a fling) stands.
    fling({240, 210}, {240, 450});
    run(50);
    ASSERT_TRUE(spinner->isScrolling());
    changes.clear();
    spinner->setSelectedIndex(25);
    run(5000);
    EXPECT_EQ(spinner->selectedIndex(), 25);
    EXPECT_EQ(spinner->verticalScrollPosition(), 25 * rowH);
    EXPECT_EQ(changes, std::vector<int>{25});
}
