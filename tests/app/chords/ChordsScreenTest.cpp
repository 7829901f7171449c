// The chord library screen and its panel inside a bare navigator, on the virtual clock:
// the tree and the tiles, "All" and "Favorites", the panel's strum, loop, bookmark, share,
// back key, interstitial requests and the app going to the background.
#include <gtest/gtest.h>

#include <algorithm>

#include "ChordsTestSupport.hpp"
#include "runtime/controls/Navigator.hpp"
#include "runtime/controls/Tree.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Quad.hpp"
#include "screeens/ChordsScreen.hpp"
#include "screeens/chords/BookmarkButton.hpp"
#include "screeens/chords/Chord.hpp"
#include "screeens/chords/ChordListItemRenderer.hpp"
#include "screeens/chords/ChordPlayView.hpp"
#include "screeens/chords/ShareButton.hpp"
#include "view/TabToggleButton.hpp"

using namespace rt;

namespace {

class HomeStub : public NavigatorScreen {};

class ChordsScreenTest : public ChordsFixture {
protected:
    void startApp() override {
        ChordsFixture::startApp();
        nav = std::make_shared<ScreenNavigator>();
        nav->transition = [](auto, auto, std::function<void(bool)> done) { done(false); };
        getFacade().setNavigator(nav);
        screen = std::make_shared<ChordsScreen>();
        nav->addScreen("IconsScreen", ScreenItem::ofInstance(std::make_shared<HomeStub>()));
        nav->addScreen(ChordsScreen::ID, ScreenItem::ofInstance(screen));
        nav->setSize(stageW, stageH);
        display->stage().addChild(nav);
    }
    void TearDown() override {
        screen.reset();
        nav.reset();
        ChordsFixture::TearDown();
    }
    void open() {
        nav->showScreen(ChordsScreen::ID);
        Loop::main().runFor(150);  // the first branch opens after 100 ms
    }
    // Taps the tree row showing `label`.
    void tapRow(const std::string& label) {
        auto& tree = *screen->tree();
        for (int i = 0; i < tree.dataProvider()->length(); ++i) {
            auto row = std::any_cast<TreeRow>(tree.dataProvider()->getItemAt(i));
            if (row.node->label != label) continue;
            tree.scrollToDisplayIndex(i);
            Loop::main().runFor(20);
            auto r = tree.rendererFor(i);
            ASSERT_TRUE(r) << label;
            tapCentre(*r);
            Loop::main().runFor(20);
            return;
        }
        FAIL() << "no row " << label;
    }
    std::shared_ptr<ChordListItemRenderer> tile(int i) {
        Loop::main().runFor(20);
        return std::dynamic_pointer_cast<ChordListItemRenderer>(screen->tileList()->rendererFor(i));
    }
    // Taps tile i and lets the panel slide in.
    ChordPlayView& openTile(int i) {
        auto t = tile(i);
        EXPECT_TRUE(t);
        tapCentre(*t->diagram()->picture());
        Loop::main().runFor(1100);
        EXPECT_TRUE(screen->panel());
        return *screen->panel();
    }
    void closePanel() {
        tapCentre(*screen->panel()->closeButton());
        Loop::main().runFor(600);
    }
    std::vector<std::string> tileKeys() {
        std::vector<std::string> k;
        for (auto& r : screen->tileRecords()) k.push_back(r->uniqKey);
        return k;
    }
    std::vector<std::string> uniqKeysOf(const std::string& key, const std::string& suffix) {
        std::vector<std::string> k;
        for (auto& node : db().children())
            for (auto& type : node.children)
                if (type->key == key && type->suffix == suffix)
                    for (auto& c : type->chords) k.push_back(c->uniqKey);
        return k;
    }

    std::shared_ptr<ScreenNavigator> nav;
    std::shared_ptr<ChordsScreen> screen;
};

}  // namespace

TEST_F(ChordsScreenTest, FirstEntryOpensTheFirstKeyAndTheTreeDrivesTheTiles) {
    nav->showScreen(ChordsScreen::ID);
    Loop::main().runFor(50);
    EXPECT_TRUE(screen->tileRecords().empty());
    Loop::main().runFor(100);
    auto& tree = *screen->tree();
    EXPECT_TRUE(tree.isBranchOpen(tree.roots()[0].get()));
    EXPECT_EQ(tree.selectedNode()->label, "major");
    EXPECT_EQ(tileKeys(), uniqKeysOf("C", "major"));
    EXPECT_GE(screen->tileList()->numActiveRenderers(), 3);
    EXPECT_TRUE(screen->allToggle()->isSelected());
    Loop::main().runFor(400);  // the screen's fade-in
    shot("chords-library");
    // Tiles sit right of the tree and show their diagrams.
    auto first = tile(0);
    ASSERT_TRUE(first);
    Rectangle r = first->getBounds(nullptr);
    EXPECT_GT(r.x, getFacade().sizes->tabWidth);
    EXPECT_GT(r.width, 0);

    // A tap on the open key closes it and empties the tiles.
    tapRow("C");
    EXPECT_FALSE(tree.isBranchOpen(tree.roots()[0].get()));
    EXPECT_TRUE(screen->tileRecords().empty());
    // The "C#" row lists the chord types stored under Csharp.
    tapRow("C#");
    tapRow("major");
    EXPECT_EQ(tileKeys(), uniqKeysOf("C#", "major"));
}

TEST_F(ChordsScreenTest, FavoritesKeepsOneToggleLitAndListsBookmarksInLibraryOrder) {
    open();
    auto& favorites = *screen->favoritesToggle();
    auto& all = *screen->allToggle();
    const Rectangle allAt = all.getBounds(nullptr), favoritesAt = favorites.getBounds(nullptr);
    tapCentre(favorites);
    Loop::main().runFor(20);
    EXPECT_FALSE(screen->tree()->visible());
    EXPECT_TRUE(screen->tileRecords().empty());
    // A second tap keeps it lit: the screen never shows favourites with no toggle lit.
    tapCentre(favorites);
    Loop::main().runFor(20);
    EXPECT_TRUE(favorites.isSelected());
    EXPECT_FALSE(all.isSelected());

    // Bookmarks stored out of order come back in the library's order, every time.
    auto& keys = db().children();
    auto csharp = keys[1].children[0]->chords[0];
    auto cminor = keys[0].children[1]->chords[0];
    auto cmajor8 = keys[0].children[0]->chords[1];
    auto cmajor1 = keys[0].children[0]->chords[0];
    for (auto& c : {csharp, cmajor8, cminor, cmajor1}) db().addBookmark(*c);
    std::vector<std::string> want = {cmajor1->uniqKey, cmajor8->uniqKey, cminor->uniqKey, csharp->uniqKey};
    tapCentre(all);
    Loop::main().runFor(20);
    EXPECT_TRUE(screen->tree()->visible());
    EXPECT_EQ(tileKeys(), uniqKeysOf("C", "major"));
    for (int i = 0; i < 2; ++i) {
        tapCentre(favorites);
        Loop::main().runFor(20);
        EXPECT_EQ(tileKeys(), want);
        tapCentre(all);
        Loop::main().runFor(20);
    }
    // However often they change, the toggles keep their size and place.
    for (auto [now, was] : {std::pair{all.getBounds(nullptr), allAt}, {favorites.getBounds(nullptr), favoritesAt}}) {
        EXPECT_EQ(now.x, was.x);
        EXPECT_EQ(now.width, was.width);
    }
}

TEST_F(ChordsScreenTest, PanelStrumsOnceAtMedAndShowsPlayAgainWhenDone) {
    open();
    EXPECT_DOUBLE_EQ(getFacade().settings->chordsPlayingSpeed, 0.15);
    int requestsBefore = ads->count("cacheInterstitial");
    auto& panel = openTile(1);
    EXPECT_FALSE(screen->closeVisible());
    EXPECT_EQ(panel.x(), 0);
    EXPECT_EQ(ads->count("cacheInterstitial"), requestsBefore + 1);  // asked for when it opens
    EXPECT_DOUBLE_EQ(getFacade().settings->chordsPlayingSpeed, 0.4);
    shot("chords-panel");
    // The diagram sits left of the hand and the play control lies on the hand.
    Rectangle diagram = panel.diagram()->getBounds(nullptr), hand = panel.handPicture()->getBounds(nullptr);
    Rectangle play = panel.playToggle()->getBounds(nullptr);
    EXPECT_LE(diagram.right(), hand.x + 1);
    EXPECT_TRUE(hand.contains({play.x + play.width / 2, play.y + play.height / 2}));

    auto& toggle = *panel.playToggle();
    ASSERT_TRUE(toggle.isSelected());
    AudioOutput::instance().clearPlayed();
    tapCentre(toggle);
    EXPECT_FALSE(toggle.isSelected());
    EXPECT_FALSE(toggle.isEnabled());
    EXPECT_TRUE(panel.isPlaying());
    Loop::main().runFor(1000);
    EXPECT_FALSE(toggle.isEnabled());
    Loop::main().runFor(3000);  // the first note's 3-s recording has played out
    EXPECT_TRUE(toggle.isEnabled());
    EXPECT_TRUE(toggle.isSelected());
    EXPECT_FALSE(panel.isPlaying());
    // What sounded started at once: the strum is heard.
    float loudest = 0;
    for (float v : AudioOutput::instance().played()) loudest = std::max(loudest, std::abs(v));
    EXPECT_GT(loudest, 0.05f);
}

TEST_F(ChordsScreenTest, LoopReplaysTwoSecondsAfterEachStrumUntilStopped) {
    open();
    auto& panel = openTile(0);
    auto& toggle = *panel.playToggle();
    tapCentre(*panel.loopCheck());
    ASSERT_TRUE(panel.loopCheck()->isSelected());
    tapCentre(toggle);
    EXPECT_TRUE(toggle.isEnabled());
    Loop::main().runFor(4000);  // five notes 80 ms apart, 3 s each: the replay waits from 3 s on
    EXPECT_TRUE(panel.isReplayPending());
    EXPECT_EQ(panel.diagram()->activeStrums(), 0u);
    Loop::main().runFor(2000);
    EXPECT_FALSE(panel.isReplayPending());
    EXPECT_EQ(panel.diagram()->activeStrums(), 1u);  // strumming again
    // A tap stops the loop: the strum under way finishes and nothing follows.
    tapCentre(toggle);
    EXPECT_TRUE(toggle.isSelected());
    EXPECT_FALSE(panel.isPlaying());
    Loop::main().runFor(8000);
    EXPECT_EQ(panel.diagram()->activeStrums(), 0u);
    EXPECT_FALSE(panel.isReplayPending());
    EXPECT_EQ(AudioOutput::instance().mixer().activeChannels(), 0u);
}

TEST_F(ChordsScreenTest, BackKeyClosesOnlyThePanelAndOffersAnInterstitial) {
    ads->acceptRequests = false;  // so that every request the pacing lets through shows
    open();
    auto& native = *display->nativeStagePtr();
    auto& panel = openTile(0);
    tapCentre(*panel.playToggle());
    Loop::main().runFor(100);
    native.handleKey(Keyboard::LEFT);  // the panel reacts to the back key only; the screen swallows it
    Loop::main().runFor(20);
    EXPECT_EQ(nav->activeScreenID(), ChordsScreen::ID);
    EXPECT_EQ(panel.x(), 0);
    int shows = ads->count("showInt"), requests = ads->count("cacheInterstitial");
    EXPECT_TRUE(native.handleKey(Keyboard::BACK));
    EXPECT_EQ(ads->count("showInt"), shows + 1);
    EXPECT_EQ(ads->count("cacheInterstitial"), requests + 1);  // nothing shown: one is requested
    // Closing silences the chord at once.
    Loop::main().runFor(20);
    EXPECT_EQ(AudioOutput::instance().mixer().activeChannels(), 0u);
    // During the slide-out both keys are swallowed.
    Loop::main().runFor(200);
    for (int key : {Keyboard::BACK, Keyboard::LEFT}) EXPECT_TRUE(native.handleKey(key));
    EXPECT_EQ(nav->activeScreenID(), ChordsScreen::ID);
    EXPECT_EQ(native.backDefaultCount(), 0);
    Loop::main().runFor(400);
    EXPECT_FALSE(panel.parent());
    EXPECT_TRUE(screen->closeVisible());

    // With an interstitial ready it is shown as the panel closes, and none is requested.
    openTile(0);
    ads->showResult = true;
    shows = ads->count("showInt"), requests = ads->count("cacheInterstitial");
    native.handleKey(Keyboard::BACK);
    EXPECT_EQ(ads->count("showInt"), shows + 1);
    EXPECT_EQ(ads->count("cacheInterstitial"), requests);
    Loop::main().runFor(600);

    native.handleKey(Keyboard::BACK);
    EXPECT_EQ(nav->activeScreenID(), "IconsScreen");
}

TEST_F(ChordsScreenTest, ABookmarkSurvivesARestartAndLeavesFavoritesWhenRemoved) {
    open();
    auto& panel = openTile(1);
    auto& mark = *panel.bookmarkButton();
    auto pos = db().children()[0].children[0]->chords[1];
    EXPECT_FALSE(mark.isSelected());
    tapCentre(mark);
    EXPECT_TRUE(db().isBookmarked(*pos));
    closePanel();

    restart();
    EXPECT_TRUE(db().isBookmarked(*db().children()[0].children[0]->chords[1]));
    open();
    tapCentre(*screen->favoritesToggle());
    Loop::main().runFor(20);
    ASSERT_EQ(tileKeys(), std::vector<std::string>{pos->uniqKey});
    auto& again = openTile(0);
    EXPECT_TRUE(again.bookmarkButton()->isSelected());
    EXPECT_EQ(again.diagram()->title()->text(), "C major / 8fr");
    tapCentre(*again.bookmarkButton());
    EXPECT_FALSE(db().isBookmarked(*pos));
    tapCentre(*again.closeButton());
    Loop::main().runFor(300);
    EXPECT_EQ(tileKeys().size(), 1u);  // still sliding out
    Loop::main().runFor(300);
    EXPECT_TRUE(tileKeys().empty());
}

TEST_F(ChordsScreenTest, ShareSendsAPictureOfTheDiagramWithTheTextAndLink) {
    open();
    auto& panel = openTile(0);
    tapCentre(*panel.shareButton());
    ASSERT_EQ(share->calls.size(), 1u);
    auto& call = share->calls[0];
    EXPECT_EQ(call.text, "Guitar Tuner - Zelvora, - Tuner, Chords & Metronome");
    EXPECT_EQ(call.url, getFacade().settings->adConfig->appURL);
    ASSERT_TRUE(call.image);
    Rectangle d = panel.diagram()->getBounds(panel.diagram().get());
    EXPECT_NEAR(call.image->width(), std::ceil(d.width) + 2, 1);
    // The picture holds the white lines of the diagram.
    int white = 0;
    for (int y = 0; y < call.image->height(); ++y)
        for (int x = 0; x < call.image->width(); ++x) white += near(call.image->getPixel32(x, y), 0xFFFFFF, 30);
    EXPECT_GT(white, 100);
}

TEST_F(ChordsScreenTest, LeavingOrPausingStopsTheChord) {
    open();
    auto& panel = openTile(1);
    tapCentre(*panel.playToggle());
    Loop::main().runFor(100);
    // To the background: the strum stops and the controls reset; the panel stays.
    display->nativeStagePtr()->setActive(false);
    Loop::main().runFor(20);
    EXPECT_EQ(AudioOutput::instance().mixer().activeChannels(), 0u);
    EXPECT_TRUE(panel.playToggle()->isSelected());
    EXPECT_TRUE(panel.playToggle()->isEnabled());
    EXPECT_EQ(panel.parent(), screen.get());
    display->nativeStagePtr()->setActive(true);

    tapCentre(*panel.playToggle());
    Loop::main().runFor(100);
    int shows = ads->count("showInt");
    nav->showScreen("IconsScreen");
    Loop::main().runFor(20);
    EXPECT_EQ(AudioOutput::instance().mixer().activeChannels(), 0u);
    Loop::main().runFor(600);
    EXPECT_FALSE(panel.parent());
    EXPECT_EQ(ads->count("showInt"), shows);  // the screen change has its own interstitial
    open();
    EXPECT_FALSE(panel.parent());
    EXPECT_EQ(tileKeys(), uniqKeysOf("C", "major"));
}

// The shipped database: every key and chord type, and the largest chord type's tiles.
class ShippedChordsTest : public ChordsScreenTest {
protected:
    std::shared_ptr<ChordsDb> makeDb() override {
        return ChordsDb::loadFile(Folders::appDir() / ChordsDb::FILE_PATH);
    }
    void checkTreeRows();
};

TEST_F(ShippedChordsTest, WholeLibraryBrowsesToTheLargestChordType) {
    if (db().tree().positionCount() == 0) GTEST_SKIP() << "run scripts/setup to fetch the chord database";
    EXPECT_EQ(db().tree().positionCount(), 2069u);
    open();
    auto& tree = *screen->tree();
    EXPECT_EQ(tree.roots().size(), 12u);
    // The chord type with the most positions.
    std::shared_ptr<TreeNode> key, type;
    std::size_t most = 0;
    for (auto& k : tree.roots())
        for (auto& t : k->children) {
            auto n = std::any_cast<std::shared_ptr<ChordPositions>>(t->data)->chords.size();
            if (n > most) most = n, key = k, type = t;
        }
    tree.openBranch(key);
    tree.setSelectedNode(type);
    Loop::main().runFor(50);
    EXPECT_EQ(screen->tileRecords().size(), most);
    Loop::main().runFor(400);
    shot("chords-library-shipped");
    auto& panel = openTile(3);
    EXPECT_EQ(panel.diagram()->chord(), screen->tileRecords()[3]);
    shot("chords-panel-shipped");
}

// Every key and chord type label fits the narrow tree column, and the rows meet without
// seams: on a small phone at density 1 (where the column is tightest) and on a phone at
// density 2 (where the row height, 0.4 x tabWidth, is not a whole number of pixels).
void ShippedChordsTest::checkTreeRows() {
    if (db().tree().positionCount() == 0) GTEST_SKIP() << "run scripts/setup to fetch the chord database";
    open();
    auto& tree = *screen->tree();
    for (auto& k : tree.roots()) tree.openBranch(k);
    Loop::main().runFor(20);
    const double columnW = tree.actualWidth();
    const int n = tree.dataProvider()->length();
    for (int i = 0; i < n; ++i) {
        tree.scrollToDisplayIndex(i);
        Loop::main().runFor(40);
        auto r = std::dynamic_pointer_cast<TreeItemRenderer>(tree.rendererFor(i));
        ASSERT_TRUE(r) << i;
        const auto& label = r->labelRenderer();
        const double right = label->x() + label->textField()->textWidth();
        EXPECT_LE(right, columnW) << label->text();
        EXPECT_EQ(r->actualHeight(), std::round(r->actualHeight())) << label->text();
        auto next = i + 1 < n ? tree.rendererFor(i + 1) : nullptr;
        if (next) {
            EXPECT_EQ(next->y(), r->y() + r->actualHeight()) << label->text();
        }
    }
}

TEST_F(ShippedChordsTest, EveryTreeLabelFitsItsColumnAndRowsMeetWithoutSeams) { checkTreeRows(); }

class ShippedChordsDensity2Test : public ShippedChordsTest {
protected:
    void SetUp() override {
        stageW = 720, stageH = 1280, dpi = 320;
        ShippedChordsTest::SetUp();
    }
};

TEST_F(ShippedChordsDensity2Test, EveryTreeLabelFitsItsColumnAndRowsMeetWithoutSeams) {
    checkTreeRows();
    shot("chords-library-720x1280");
}
