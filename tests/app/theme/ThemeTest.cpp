// The app's theme on a phone-sized display: its colour roles and dimensions, radios and
// check boxes, tab bars and tab toggles, tree rows, the picker's reDraw and the image
// loader's getImage.
#include <gtest/gtest.h>

#include <filesystem>

#include "ColorConst.hpp"
#include "MyTheme.hpp"
#include "constants/Fonts.hpp"
#include "main/getFacade.hpp"
#include "runtime/controls/Navigator.hpp"
#include "runtime/controls/Tree.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/display/Display.hpp"
#include "view/MLabel.hpp"
#include "view/MyImageLoader.hpp"
#include "view/MyPickerList.hpp"
#include "view/Sizes.hpp"
#include "view/TabToggleButton.hpp"
#include "view/ViewUtils.hpp"

using namespace rt;

// Boots just enough of the app to put themed controls on a 480 x 800 stage, then reads back the
// looks and sizes they ended up with. SetUp builds the display, the facade with its sizes, and the
// theme, in that order; TearDown takes them apart in reverse and resets the shared singletons.
// Tests add controls to the stage, let the loop run so that layout and skins are applied, and
// inspect the result. Touches go straight to the stage, and expected sizes are mostly taken from
// the same Sizes object the app uses.
class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The facade and ViewUtils outlive a single test, so they are reset before and after each
        // one; otherwise state from an earlier test would leak into this one.
        MainFacade::resetForTests();
        ViewUtils::resetForTests();
        Fonts::init();
        display = std::make_unique<Display>(DisplayOptions{.stageWidth = 480, .stageHeight = 800});
        display->stage().start();
        MainFacade::instance().init(display->nativeStagePtr());
        // Creates the sizes only if init has not already done so, since a second object would
        // replace the one in use.
        if (!getFacade().sizes) getFacade().sizes = std::make_shared<Sizes>(display->nativeStagePtr());
        // Comes last because the theme takes its dimensions from the sizes, and before any test
        // creates a control.
        theme = std::make_unique<MyTheme>();
    }
    void TearDown() override {
        // Controls leave the stage while the theme and display still exist; the theme then goes
        // before the display it was built on.
        display->stage().removeChildren();
        theme.reset();
        display.reset();
        ViewUtils::resetForTests();
        MainFacade::resetForTests();
    }
    // Returns the same pointer with its concrete type, so a test can create, add and keep a
    // control in one expression.
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> c) {
        display->stage().addChild(c);
        return c;
    }
    // A frame at 60 a second lasts about 16.7 ms, so 17 ms covers one.
    void frame() { Loop::main().runFor(17); }
    // Holds the touch for 50 ms of loop time, so the press is processed before the release, then
    // runs a frame so the effects can be read at once.
    void tap(double x, double y) {
        display->stage().handleTouch(1, TouchPhase::Began, x, y);
        Loop::main().runFor(50);
        display->stage().handleTouch(1, TouchPhase::Ended, x, y);
        frame();
    }
    // Valid only between SetUp and TearDown, as the facade owns the object.
    Sizes& sizes() { return *getFacade().sizes; }

    // Declared before the theme, so that even without TearDown the theme would be destroyed first.
    std::unique_ptr<Display> display;
    std::unique_ptr<MyTheme> theme;
};

TEST_F(ThemeTest, ColourRolesAndDimensionsComeFromTheAppsSizesAndColours) {
    EXPECT_EQ(display->stage().color(), ColorConst::inst().BGCOLOR);
    EXPECT_EQ(theme->palette().primaryContrast, 0x000000u);
    EXPECT_EQ(theme->palette().alternate, 0x00FF00u);
    auto& d = theme->dimensions();
    EXPECT_EQ(d.controlSize, sizes().comboH());
    EXPECT_EQ(d.smallControlSize, sizes().comboH() / 2);
    EXPECT_EQ(d.smallGutter, 10);
    EXPECT_EQ(d.gutter, 20);
    EXPECT_EQ(d.tabSize, 60);
    EXPECT_EQ(d.headerSize, 68);
    // Text of every control: bold, in the primary contrast colour.
    MLabel label("440");
    // The label was neither added to the stage nor given a frame, so its format must be in place
    // from construction.
    EXPECT_TRUE(label.textFormat().bold);
    EXPECT_EQ(label.textFormat().color, 0x000000u);
    EXPECT_TRUE(label.advancedAntiAliasing());
}

TEST_F(ThemeTest, RadiosAndChecksTakeTheAppsIconLabelAndTouchSizes) {
    auto radio = add(std::make_shared<Radio>("Med"));
    auto check = add(std::make_shared<Check>("Loop"));
    check->setY(100);
    // Disabled to show that the label stays white in that state too; the radio covers the enabled
    // case.
    check->setEnabled(false);
    frame();
    double r = sizes().radioH(), c = sizes().comboH();
    // The casts give both pointers one type, which the braced list needs, and let the same checks
    // run on both controls.
    for (ToggleButton* b : {static_cast<ToggleButton*>(radio.get()), static_cast<ToggleButton*>(check.get())}) {
        EXPECT_EQ(b->gap, 10);
        // The touch area follows the combo height while the icon follows the radio height, so the
        // two are sized independently.
        EXPECT_EQ(b->minTouchWidth(), c);
        EXPECT_EQ(b->minTouchHeight(), c);
        ASSERT_TRUE(b->currentIcon());
        EXPECT_DOUBLE_EQ(b->currentIcon()->width(), r);
        EXPECT_DOUBLE_EQ(b->currentIcon()->height(), r);
        auto& f = b->labelRenderer()->textFormat();
        EXPECT_EQ(f.font, "Helvetica");
        EXPECT_DOUBLE_EQ(f.size, 0.5 * r);
        EXPECT_EQ(f.color, 0xFFFFFFu);  // white also when disabled
    }
    EXPECT_EQ(check->currentState(), ButtonState::Disabled);
}

TEST_F(ThemeTest, TabToggleShowsTealOnlyWhilePressedHoveredOrSelectedAndNotPressed) {
    auto tab = add(std::make_shared<TabToggleButton>("All"));
    auto icon = std::make_shared<Quad>(20, 20, 0x000000);
    tab->setDefaultIcon(icon);
    TextFormat outside;
    outside.font = "Roboto";
    outside.size = 12;
    tab->setLabelFormat(outside);  // never reaches the label
    tab->setSize(120, 60);
    tab->setPosition(100, 100);
    frame();
    auto labelColour = [&] { return tab->labelRenderer()->textFormat().color; };
    // Reads the tint by sending an opaque black pixel through the icon's filter: the colour
    // multipliers then add nothing, and the mask drops alpha. 0xDEAD stands for a missing filter
    // or one of another kind, and matches none of the expected colours.
    auto iconTint = [&] {
        auto& f = icon->filters();
        auto* m = f.empty() ? nullptr : dynamic_cast<ColorMatrixFilter*>(f[0].get());
        return m ? m->transformPixel(0xFF000000) & 0xFFFFFF : 0xDEADu;
    };
    EXPECT_EQ(labelColour(), 0xFFFFFFu);
    EXPECT_EQ(iconTint(), 0xFFFFFFu);
    EXPECT_EQ(tab->labelRenderer()->textFormat().font, "Helvetica");
    EXPECT_DOUBLE_EQ(tab->labelRenderer()->textFormat().size, sizes().tabWidth / 6);

    tab->setIsSelected(true);  // selected-up
    frame();
    EXPECT_EQ(tab->currentState(), ButtonState::SelectedUp);
    EXPECT_EQ(labelColour(), 0x0AABC4u);
    EXPECT_EQ(iconTint(), 0x0AABC4u);

    // The point lies inside the tab, which spans 100 to 220 across and 100 to 160 down. The touch
    // is left open so the pressed state can be read before release.
    display->stage().handleTouch(1, TouchPhase::Began, 150, 130);  // selected-down
    frame();
    EXPECT_EQ(tab->currentState(), ButtonState::SelectedDown);
    EXPECT_EQ(labelColour(), 0xFFFFFFu);
    EXPECT_EQ(iconTint(), 0xFFFFFFu);
    display->stage().handleTouch(1, TouchPhase::Ended, 150, 130);
    frame();
    // The tab was selected before the touch, so completing the tap toggles it off.
    EXPECT_FALSE(tab->isSelected());
    // Icon 2 from the top and centred; the label just below it, across the whole width.
    EXPECT_EQ(icon->y(), 2);
    // Centred: (120 - 20) / 2 = 50.
    EXPECT_EQ(icon->x(), 50);
    EXPECT_EQ(tab->labelRenderer()->x(), 0);
    // Icon top 2, plus its height 20, plus a gap of 1.
    EXPECT_EQ(tab->labelRenderer()->y(), 23);
    EXPECT_EQ(tab->labelRenderer()->actualWidth(), 120);
}

TEST_F(ThemeTest, TabBarsShareTheWidthDisableTrainAndUseTranslucentSquares) {
    auto nav = add(std::make_shared<TabNavigator>());
    for (std::string id : {"Tuner", "Train", "Chords"}) nav->addScreen(id, ScreenItem::ofInstance(std::make_shared<NavigatorScreen>()));
    nav->showScreen("Tuner");
    frame();
    auto& tabs = nav->tabBar()->tabButtons();
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_TRUE(dynamic_cast<TabToggleButton*>(tabs[0].get()));
    EXPECT_FALSE(tabs[1]->isEnabled());
    EXPECT_TRUE(tabs[2]->isEnabled());
    // The 480 wide stage shared by three tabs.
    EXPECT_DOUBLE_EQ(tabs[0]->actualWidth(), 160);
    EXPECT_EQ(tabs[0]->y(), 2);
    auto* skin = dynamic_cast<Quad*>(tabs[2]->currentSkin().get());
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->color(), ColorConst::inst().TAB_BG_COLOR);
    EXPECT_DOUBLE_EQ(skin->alpha(), 0.3);
    // The bar sits at the bottom of the stage, so this aims at its middle line; x = 400 falls in
    // the third tab, which spans 320 to 480.
    tap(400, 800 - nav->tabBar()->actualHeight() / 2);
    EXPECT_EQ(nav->activeScreenID(), "Chords");
    // x = 240 is the centre of the second tab, Train.
    tap(240, 800 - nav->tabBar()->actualHeight() / 2);  // the disabled tab does nothing
    EXPECT_EQ(nav->activeScreenID(), "Chords");
}

TEST_F(ThemeTest, TreeRowsAreTealWithSmallTintedBranchMarks) {
    auto tree = add(std::make_shared<Tree>());
    tree->setSize(200, 600);
    auto key = std::make_shared<TreeNode>();
    key->label = "C";
    key->children.push_back(std::make_shared<TreeNode>(TreeNode{"major", {}, {}, false}));
    auto other = std::make_shared<TreeNode>(TreeNode{"D", {}, {}, true});
    tree->setRoots({key, other});
    // Opened before the frame, so the child already has its row when the renderers are looked up.
    tree->openBranch(key);
    frame();
    // Indexes count visible rows: C is 0, its child major is 1 and D is 2. With C closed, D would
    // move up to 1.
    auto* open = dynamic_cast<TreeItemRenderer*>(tree->rendererFor(0).get());
    auto* closed = dynamic_cast<TreeItemRenderer*>(tree->rendererFor(2).get());
    ASSERT_TRUE(open && closed);
    auto* bg = dynamic_cast<Quad*>(open->currentSkin().get());
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->color(), 0x0AABC4u);
    auto* openMark = dynamic_cast<Image*>(open->disclosureIcon().get());
    auto* closedMark = dynamic_cast<Image*>(closed->disclosureIcon().get());
    ASSERT_TRUE(openMark && closedMark);
    EXPECT_EQ(openMark->color(), 0x0AABC4u);
    EXPECT_EQ(closedMark->color(), 0xFFFFFFu);
    EXPECT_DOUBLE_EQ(openMark->scaleX(), 0.75);
    // Each level is indented by exactly the width of the open mark, so the theme's icon size also
    // sets the tree's step.
    EXPECT_DOUBLE_EQ(open->indentation, theme->openBranchIcon()->width());
    EXPECT_FALSE(tree->backgroundSkin());
    display->saveScreenshot(std::string(TUNER_TEST_OUTPUT_DIR) + "/theme_tree.png");
}

TEST_F(ThemeTest, PickerReDrawShowsChangedItemsAtOnce) {
    auto picker = add(std::make_shared<MyPickerList>());
    picker->setSize(300, sizes().comboH());
    picker->setPosition(90, 100);
    auto data = ListCollection::of(std::vector<std::string>{"Standard", "Drop D"});
    picker->setDataProvider(data);
    picker->setSelectedIndex(0, false);
    frame();
    // The list has to be open for its rows to have renderers.
    picker->openList();
    frame();
    auto row = std::dynamic_pointer_cast<PushButton>(picker->list()->rendererFor(0));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->label(), "Standard");
    std::string suffix = "  ";
    picker->labelFunction = [&](const std::any& a) { return std::any_cast<std::string>(a) + suffix; };
    // No frame runs between this call and the checks, so reDraw itself must refresh both the open
    // list and the button.
    picker->reDraw();
    // The renderer is looked up again instead of reusing row, so the check holds even if the
    // redraw replaced it.
    EXPECT_EQ(std::dynamic_pointer_cast<PushButton>(picker->list()->rendererFor(0))->label(), "Standard  ");
    EXPECT_EQ(picker->button()->label(), "Standard  ");
    display->saveScreenshot(std::string(TUNER_TEST_OUTPUT_DIR) + "/theme_picker.png");
    picker->closeList();
}

TEST_F(ThemeTest, ImageLoaderGivesNoImageUntilTheLoadCompletes) {
    namespace fs = std::filesystem;
    fs::path png = fs::path(TUNER_TEST_OUTPUT_DIR) / "theme_bg.png";
    // The picture is written by the test itself, so its width of 8 is known when the loaded
    // texture is checked.
    Bitmap(8, 8, 0xFF336699).savePng(png.string());
    auto loader = add(std::make_shared<MyImageLoader>());
    bool done = false;
    loader->addEventListener(ControlEvent::COMPLETE, [&](Event&) { done = true; });
    loader->setSource(png.string());
    // The loop has not run since setSource, so the load cannot have been reported yet and the
    // loader must answer with null.
    EXPECT_FALSE(loader->getImage());
    // Ends as soon as the load completes; the limit of 20,000 rounds, 340 s of loop time, turns a
    // load that never finishes into a failure instead of a hang.
    for (int i = 0; i < 20000 && !done; ++i) Loop::main().runFor(17);
    ASSERT_TRUE(done);
    ASSERT_TRUE(loader->getImage());
    EXPECT_EQ(loader->getImage()->texture()->nativeWidth(), 8);
}
