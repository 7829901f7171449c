// The chord library in the whole app, from the home screen: browse, open a position,
// strum it, bookmark it, close the panel with the back key, and find the bookmark under
// "Favorites" after a restart.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/audio/AudioOutput.hpp"
#include "runtime/controls/List.hpp"
#include "screeens/ChordsScreen.hpp"
#include "screeens/chords/BookmarkButton.hpp"
#include "screeens/chords/Chord.hpp"
#include "screeens/chords/ChordListItemRenderer.hpp"
#include "screeens/chords/ChordPlayView.hpp"
#include "support/AppHarness.hpp"
#include "view/TabToggleButton.hpp"

// Runs the app twice over one storage folder, each run in its own harness. The first run lives in
// an inner block, so it is torn down before the second is built. Only the bookmarked chord's key
// crosses over in memory; the bookmark itself has to come back from storage.
TEST(ChordsApp, FromHomeBrowseStrumBookmarkAndFindItAfterARestart) {
    std::string bookmarked;
    {
        AppHarness app(AppHarness::Options{.storage = "ChordsApp"});
        app.bootToHome();
        app.open("Chords");
        app.run(500);
        auto screen = app.activeAs<ChordsScreen>();
        ASSERT_TRUE(screen);
        ASSERT_FALSE(screen->tileRecords().empty());
        app.shoot("app-chords-library");

        auto tile = std::dynamic_pointer_cast<ChordListItemRenderer>(screen->tileList()->rendererFor(0));
        ASSERT_TRUE(tile);
        app.tap(*tile->diagram()->picture());
        app.run(1000);
        auto panel = screen->panel();
        ASSERT_TRUE(panel);
        // Zero means the slide-in has finished, so the taps below land on controls at rest.
        EXPECT_EQ(panel->x(), 0);

        // Drops earlier output so the peak measured below can come only from this strum.
        rt::AudioOutput::instance().clearPlayed();
        app.tap(*panel->playToggle());
        app.run(1500);
        float loudest = 0;
        // Samples swing both ways around zero, so a trough of -0.2 counts as 0.2.
        for (float v : rt::AudioOutput::instance().played()) loudest = std::max(loudest, std::abs(v));
        EXPECT_GT(loudest, 0.05f);
        app.tap(*panel->bookmarkButton());
        EXPECT_TRUE(panel->bookmarkButton()->isSelected());
        bookmarked = panel->diagram()->chord()->uniqKey;
        app.shoot("app-chords-panel");

        EXPECT_TRUE(app.back());  // closes the panel only
        app.run(600);
        EXPECT_EQ(app.activeScreenId(), "Chords");
        EXPECT_FALSE(panel->parent());
        // Notes ring for about 3 s and only some 2.1 s have passed since the tap, so silence here
        // means closing stopped them.
        EXPECT_EQ(rt::AudioOutput::instance().mixer().activeChannels(), 0u);
        EXPECT_TRUE(app.back());
        app.run(400);
        EXPECT_EQ(app.activeScreenId(), "IconsScreen");
    }
    // Without keepStorage the bookmark saved above could not be relied on here.
    AppHarness app(AppHarness::Options{.storage = "ChordsApp", .keepStorage = true});
    app.bootToHome();
    app.open("Chords");
    auto screen = app.activeAs<ChordsScreen>();
    ASSERT_TRUE(screen);
    app.tap(*screen->favoritesToggle());
    app.run(200);
    auto records = screen->tileRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->uniqKey, bookmarked);
}
