// The navigator's transition hook and notices, screens made per showing, the tab
// navigator's layout, the drawer container, pop-ups and the image loader.
#include <algorithm>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ControlsFixture.hpp"
#include "runtime/controls/FlatDarkTheme.hpp"
#include "runtime/controls/ImageLoader.hpp"
#include "runtime/controls/Navigator.hpp"
#include "runtime/controls/PopUps.hpp"

using namespace rt;

namespace {

// A screen that writes down the notices it gets.
class LogScreen : public NavigatorScreen {
public:
    LogScreen(std::string name, std::vector<std::string>& log) : name_(std::move(name)) {
        for (auto* t : {ControlEvent::TRANSITION_IN_START, ControlEvent::TRANSITION_IN_COMPLETE,
                        ControlEvent::TRANSITION_OUT_START, ControlEvent::TRANSITION_OUT_COMPLETE})
            addEventListener(t, [this, &log, t](Event&) { log.push_back(name_ + " " + t); });
    }

private:
    std::string name_;
};

}  // namespace

TEST_F(ControlsTest, TransitionHookRunsForEveryChangeAndTheChangeWaitsForItsCompletion) {
    std::vector<std::string> log;
    auto nav = add(std::make_shared<ScreenNavigator>());
    auto home = std::make_shared<LogScreen>("home", log);
    std::weak_ptr<DisplayObject> lastSettings;
    nav->addScreen("Home", ScreenItem::ofInstance(home));
    nav->addScreen("Settings", ScreenItem::ofType([&] {
        auto s = std::make_shared<LogScreen>("settings", log);
        lastSettings = s;
        return s;
    }));
    std::function<void(bool)> pending;
    nav->transition = [&](std::shared_ptr<DisplayObject> from, std::shared_ptr<DisplayObject> to,
                          std::function<void(bool)> done) {
        log.push_back(std::string("hook ") + (from ? "old" : "none") + (to ? " new" : " none"));
        pending = done;
    };
    nav->addEventListener(ControlEvent::TRANSITION_START, [&](Event& e) {
        log.push_back("nav start " + *eventData<std::string>(e));
    });
    nav->addEventListener(ControlEvent::TRANSITION_COMPLETE, [&](Event& e) {
        log.push_back("nav complete " + *eventData<std::string>(e));
    });

    EXPECT_EQ(nav->showScreen("Home"), home);
    EXPECT_TRUE(nav->isTransitionActive());
    EXPECT_EQ(log, (std::vector<std::string>{"nav start Home", "home transitionInStart", "hook none new"}));
    log.clear();
    pending(false);
    EXPECT_EQ(log, (std::vector<std::string>{"home transitionInComplete", "nav complete Home"}));
    frame();
    EXPECT_EQ(home->actualWidth(), 480);  // the screen fills the navigator, here the stage
    EXPECT_EQ(home->actualHeight(), 800);

    // A request while a change is open waits for it.
    log.clear();
    auto first = nav->showScreen("Settings");
    ASSERT_TRUE(first);
    EXPECT_EQ(nav->showScreen("Home"), nullptr);
    auto done = pending;
    done(false);
    done(false);  // a second call of the same completion does nothing
    ASSERT_TRUE(nav->isTransitionActive());  // the waiting change to Home started
    EXPECT_EQ(nav->activeScreenID(), "Home");
    pending(false);
    first.reset();
    EXPECT_TRUE(lastSettings.expired());  // a screen made for a showing goes when left
    EXPECT_EQ(log, (std::vector<std::string>{
                       "nav start Settings", "home transitionOutStart", "settings transitionInStart", "hook old new",
                       "home transitionOutComplete", "settings transitionInComplete", "nav complete Settings",
                       "nav start Home", "settings transitionOutStart", "home transitionInStart", "hook old new",
                       "settings transitionOutComplete", "home transitionInComplete", "nav complete Home"}));
    EXPECT_EQ(home->parent(), nav.get());

    // Each showing of a type builds a new screen; a cancelled change keeps the old one.
    nav->showScreen("Settings");
    auto made = lastSettings.lock();
    pending(true);
    EXPECT_EQ(nav->activeScreen(), home);
    EXPECT_EQ(nav->showScreen("Unknown"), nullptr);
}

TEST_F(ControlsTest, TabNavigatorLaysTheScreenAboveItsBarOrOverTheWholeAreaWhenTheBarIsHidden) {
    FlatDarkTheme theme;
    auto nav = add(std::make_shared<TabNavigator>());
    auto a = std::make_shared<NavigatorScreen>(), b = std::make_shared<NavigatorScreen>();
    nav->addScreen("Tuner", ScreenItem::ofInstance(a, "Tuner"));
    nav->addScreen("Chords", ScreenItem::ofInstance(b, "Chords"));
    nav->showScreen("Tuner");
    frame();
    double barH = nav->tabBar()->actualHeight();
    EXPECT_GE(barH, 60);
    EXPECT_EQ(a->actualHeight(), 800 - barH);
    EXPECT_EQ(nav->tabBar()->y(), 800 - barH);
    EXPECT_EQ(nav->tabBar()->tabButtons()[1]->actualWidth(), 240);
    shot("tab_navigator");
    tap(*nav->tabBar()->tabButtons()[1]);
    EXPECT_EQ(nav->activeScreenID(), "Chords");
    EXPECT_TRUE(nav->tabBar()->tabButtons()[1]->isSelected());

    nav->tabBarHidden = true;
    nav->invalidate();
    frame();
    EXPECT_FALSE(nav->tabBar()->visible());
    EXPECT_EQ(b->actualHeight(), 800);
}

TEST_F(ControlsTest, DrawersContentFillsTheStageAndFollowsItsSize) {
    auto drawers = add(std::make_shared<Drawers>());
    auto nav = std::make_shared<ScreenNavigator>();
    drawers->setContent(nav);
    frame();
    EXPECT_EQ(nav->actualWidth(), 480);
    EXPECT_EQ(nav->actualHeight(), 800);
    display->setStageSize(720, 1280);
    frame();
    EXPECT_EQ(nav->actualWidth(), 720);
    EXPECT_EQ(nav->actualHeight(), 1280);
}

TEST_F(ControlsTest, ModalPopUpsAreCentredAboveAnOverlayAndRemovedWithIt) {
    auto box = std::make_shared<Quad>(200, 100, 0x0AABC4);
    PopUpManager::addPopUp(box);
    EXPECT_TRUE(PopUpManager::isPopUp(box.get()));
    EXPECT_EQ(box->x(), 140);
    EXPECT_EQ(box->y(), 350);
    auto overlay = PopUpManager::overlayOf(box.get());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->width(), 480);
    EXPECT_EQ(stage().getChildIndex(overlay.get()) + 1, stage().getChildIndex(box.get()));
    // The overlay takes touches meant for what lies below.
    EXPECT_EQ(stage().hitTestStage({10, 10}), overlay);
    shot("popup");
    PopUpManager::removePopUp(box.get());
    EXPECT_EQ(stage().numChildren(), 0);
    EXPECT_EQ(PopUpManager::numPopUps(), 0);
}

namespace {

std::string writeJpeg(const std::string& path, int w, int h) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(w * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            row[x * 3] = x < w / 2 ? 200 : 20;
            row[x * 3 + 1] = 60;
            row[x * 3 + 2] = 90;
        }
        unsigned char* rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return path;
}

// A PNG that is only a header claiming w x h pixels, with correct checksums, so that a
// decoder believing the header would size its buffers from it.
std::string writePngHeader(const std::string& path, std::uint32_t w, std::uint32_t h) {
    auto crc32 = [](const std::vector<std::uint8_t>& b) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (std::uint8_t v : b) {
            c ^= v;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
        return ~c;
    };
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto be32 = [](std::vector<std::uint8_t>& b, std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
    };
    auto chunk = [&](const char* type, std::vector<std::uint8_t> body) {
        be32(out, std::uint32_t(body.size()));
        std::vector<std::uint8_t> typed(type, type + 4);
        typed.insert(typed.end(), body.begin(), body.end());
        out.insert(out.end(), typed.begin(), typed.end());
        be32(out, crc32(typed));
    };
    std::vector<std::uint8_t> ihdr;
    be32(ihdr, w);
    be32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    chunk("IHDR", ihdr);
    chunk("IEND", {});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return path;
}

// Runs frames until the loader reports, without sleeping: the worker decodes meanwhile.
bool waitFor(ImageLoader& l, const bool& done) {
    for (int i = 0; i < 20000 && !done; ++i) rt::Loop::main().runFor(17);
    (void)l;
    return done;
}

}  // namespace

TEST_F(ControlsTest, ImageLoaderDecodesJpegAndPngOffTheFrameAndReportsBadFiles) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(TUNER_TEST_OUTPUT_DIR) / "loader";
    fs::create_directories(dir);
    std::string jpg = writeJpeg((dir / "bg.jpg").string(), 64, 32);
    Bitmap png(10, 20, 0xFF00FF00);
    png.savePng((dir / "pic.png").string());
    { std::ofstream((dir / "broken.jpg").string()) << "\xFF\xD8\xFF not really a jpeg"; }
    { std::ofstream((dir / "text.png").string()) << "hello"; }
    writePngHeader((dir / "huge.png").string(), 30000, 30000);  // 3.6 GB if believed
    writePngHeader((dir / "square.png").string(), 5000, 5000);   // within a side, 100 MB of pixels
    {
        // A small JPEG whose frame header claims 10000 x 15107: found by fuzzing, the
        // decoder believed it and spent seconds and 600 MB on a 113-byte file.
        std::string path = writeJpeg((dir / "claims.jpg").string(), 64, 32);
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
        for (std::size_t i = 0; i + 8 < bytes.size(); ++i)
            if (std::uint8_t(bytes[i]) == 0xFF && std::uint8_t(bytes[i + 1]) == 0xC0) {
                const char size[4] = {0x3B, 0x03, 0x27, 0x10};  // height 15107, width 10000
                std::copy(size, size + 4, bytes.begin() + std::ptrdiff_t(i) + 5);
                break;
            }
        f.seekp(0);
        f.write(bytes.data(), std::streamsize(bytes.size()));
    }

    struct Case {
        std::string file;
        bool ok;
        double w, h;
        std::uint32_t left;
        std::string error = {};
    };
    for (const Case& c : {Case{"bg.jpg", true, 64, 32, 0xFFC83C5A}, Case{"pic.png", true, 10, 20, 0xFF00FF00},
                          Case{"broken.jpg", false, 0, 0, 0}, Case{"text.png", false, 0, 0, 0},
                          Case{"missing.jpg", false, 0, 0, 0},
                          Case{"huge.png", false, 0, 0, 0, "picture too large (30000 x 30000"},
                          Case{"square.png", false, 0, 0, 0, "picture too large (5000 x 5000"},
                          Case{"claims.jpg", false, 0, 0, 0, "picture too large (10000 x 15107"}}) {
        auto loader = add(std::make_shared<ImageLoader>());
        bool complete = false, failed = false;
        loader->addEventListener(ControlEvent::COMPLETE, [&](Event&) { complete = true; });
        loader->addEventListener(ControlEvent::IO_ERROR, [&](Event&) { failed = true; });
        bool done = false;
        loader->addEventListener(ControlEvent::COMPLETE, [&](Event&) { done = true; });
        loader->addEventListener(ControlEvent::IO_ERROR, [&](Event&) { done = true; });
        loader->setSource((dir / c.file).string());
        EXPECT_FALSE(loader->texture()) << c.file;  // nothing before the load completes
        ASSERT_TRUE(waitFor(*loader, done)) << c.file;
        EXPECT_EQ(complete, c.ok) << c.file;
        EXPECT_EQ(failed, !c.ok) << c.file;
        if (c.ok) {
            ASSERT_TRUE(loader->texture());
            EXPECT_EQ(loader->actualWidth(), c.w);
            EXPECT_EQ(loader->actualHeight(), c.h);
            std::uint32_t px = loader->texture()->bitmap()->getPixel32(1, 1);
            for (int s = 0; s < 32; s += 8) EXPECT_NEAR(int((px >> s) & 255), int((c.left >> s) & 255), 6) << c.file;
        } else {
            EXPECT_FALSE(loader->errorText().empty());
            EXPECT_NE(loader->errorText().find(c.error), std::string::npos) << loader->errorText();
        }
        loader->removeFromParent();
    }
    // A relative name is read from the application folder; one given side keeps the shape.
    auto loader = add(std::make_shared<ImageLoader>());
    bool done = false;
    loader->addEventListener(ControlEvent::COMPLETE, [&](Event&) { done = true; });
    loader->setWidth(480);
    loader->setSource(fs::relative(jpg, TUNER_SOURCE_DIR).string());
    ASSERT_TRUE(waitFor(*loader, done));
    EXPECT_EQ(loader->actualHeight(), 240);
    shot("image_loader");
}
