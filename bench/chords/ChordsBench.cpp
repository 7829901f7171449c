// The chord library with the shipped database: opening the screen the first time (tree and
// first tiles on screen), switching the chord type, and one frame while a finger flings
// through the positions of the largest chord type. Targets: under 50 ms to open or switch,
// under 4 ms of CPU per fling frame (bench_controls' BM_FlingFrameChordTiles is the figure
// to beat).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "MyTheme.hpp"
#include "constants/Fonts.hpp"
#include "main/getFacade.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/audio/AudioOutput.hpp"
#include "runtime/controls/List.hpp"
#include "runtime/controls/Navigator.hpp"
#include "runtime/controls/Tree.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/display/Display.hpp"
#include "runtime/storage/Folders.hpp"
#include "screeens/ChordsScreen.hpp"
#include "screeens/chords/ChordsDb.hpp"
#include "view/Sizes.hpp"

using namespace rt;

namespace {

class Home : public NavigatorScreen {};

struct App {
    App() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Loop::main().reset(Loop::Clock::Virtual);
        auto storage = std::filesystem::temp_directory_path() / "bench-chords-storage";
        std::filesystem::create_directories(storage);
        Folders::setStorageDir(storage);
        Folders::setAppDir(TUNER_SOURCE_DIR);
        MainFacade::resetForTests();
        display = std::make_unique<Display>(DisplayOptions{.stageWidth = 480, .stageHeight = 800});
        display->stage().start();
        auto& f = getFacade();
        f.init(display->nativeStagePtr());
        f.sizes = std::make_shared<Sizes>(display->nativeStagePtr());
        f.settings = std::make_shared<SettingsVO>();
        if (!db) db = ChordsDb::loadFile(Folders::appDir() / ChordsDb::FILE_PATH);
        f.settings->chordsDb = db;
        Fonts::init();
        theme = std::make_unique<MyTheme>();
        nav = std::make_shared<ScreenNavigator>();
        nav->transition = [](auto, auto, std::function<void(bool)> done) { done(false); };
        f.setNavigator(nav);
        nav->addScreen("IconsScreen", ScreenItem::ofInstance(std::make_shared<Home>()));
        nav->setSize(480, 800);
        display->stage().addChild(nav);
    }
    ~App() {
        display->stage().removeChildren();
        nav.reset();
        theme.reset();
        MainFacade::resetForTests();
        display.reset();
    }
    // A new screen shown and given its first branch, drawn once.
    std::shared_ptr<ChordsScreen> openScreen() {
        nav->clearScreen();
        nav->removeScreen(ChordsScreen::ID);
        auto s = std::make_shared<ChordsScreen>();
        nav->addScreen(ChordsScreen::ID, ScreenItem::ofInstance(s));
        nav->showScreen(ChordsScreen::ID);
        Loop::main().runFor(ChordsScreen::FIRST_BRANCH_MS + 17);
        display->render();
        return s;
    }
    void frame() {
        display->stage().advanceFrame(1.0 / 60);
        display->render();
    }
    static std::shared_ptr<ChordsDb> db;
    std::unique_ptr<Display> display;
    std::unique_ptr<MyTheme> theme;
    std::shared_ptr<ScreenNavigator> nav;
};
std::shared_ptr<ChordsDb> App::db;

// The chord type with the most positions: its key's node and its own.
std::pair<std::shared_ptr<TreeNode>, std::shared_ptr<TreeNode>> largest(Tree& tree) {
    std::pair<std::shared_ptr<TreeNode>, std::shared_ptr<TreeNode>> best;
    std::size_t most = 0;
    for (auto& k : tree.roots())
        for (auto& t : k->children) {
            auto n = std::any_cast<std::shared_ptr<ChordPositions>>(t->data)->chords.size();
            if (n > most) most = n, best = {k, t};
        }
    return best;
}

void BM_OpenChordsScreen(benchmark::State& state) {
    App app;
    for (auto _ : state) {
        auto s = app.openScreen();
        benchmark::DoNotOptimize(s->tileList()->numActiveRenderers());
    }
}
BENCHMARK(BM_OpenChordsScreen)->Unit(benchmark::kMillisecond);

void BM_SwitchChordType(benchmark::State& state) {
    App app;
    auto s = app.openScreen();
    auto& tree = *s->tree();
    for (auto& k : tree.roots()) tree.openBranch(k);
    std::vector<std::shared_ptr<TreeNode>> types;
    for (auto& k : tree.roots())
        for (auto& t : k->children) types.push_back(t);
    std::size_t i = 0;
    for (auto _ : state) {
        tree.setSelectedNode(types[i++ % types.size()]);
        app.frame();
    }
    state.counters["tiles"] = s->tileList()->numActiveRenderers();
}
BENCHMARK(BM_SwitchChordType)->Unit(benchmark::kMillisecond);

// A finger sweeping up 40 px a frame over the tiles, lifted (the list flings on) and put
// down again; back to the top at the end.
void fling(benchmark::State& state, App& app, ChordsScreen& s) {
    auto& list = *s.tileList();
    auto& stage = app.display->stage();
    Rectangle r = list.getBounds(nullptr);
    const double x = r.x + r.width / 2, top = r.y + 40, bottom = r.bottom() - 40;
    double y = bottom;
    stage.handleTouch(1, TouchPhase::Began, x, y);
    for (auto _ : state) {
        y -= 40;
        if (y < top) {
            stage.handleTouch(1, TouchPhase::Ended, x, y);
            if (list.verticalScrollPosition() >= list.maxVerticalScrollPosition() - 1) list.setVerticalScrollPosition(0);
            y = bottom;
            stage.handleTouch(1, TouchPhase::Began, x, y);
        } else {
            stage.handleTouch(1, TouchPhase::Moved, x, y);
        }
        app.frame();
    }
    stage.handleTouch(1, TouchPhase::Ended, x, y);
    state.counters["positions"] = double(s.tileRecords().size());
    state.counters["renderers"] = list.numRenderersCreated();
}

void BM_FlingFrameLargestChordType(benchmark::State& state) {
    App app;
    auto s = app.openScreen();
    auto& tree = *s->tree();
    auto [key, type] = largest(tree);
    tree.openBranch(key);
    tree.setSelectedNode(type);
    Loop::main().runFor(400);
    fling(state, app, *s);
}
BENCHMARK(BM_FlingFrameLargestChordType)->Unit(benchmark::kMillisecond);

// The worst case the tiles can meet: every one of the library's positions in one list (a
// user who bookmarked them all).
void BM_FlingFrameEveryPosition(benchmark::State& state) {
    App app;
    auto s = app.openScreen();
    std::vector<std::shared_ptr<CHordVO>> all;
    for (auto& k : App::db->children())
        for (auto& t : k.children) all.insert(all.end(), t->chords.begin(), t->chords.end());
    s->tileList()->setDataProvider(ListCollection::of(all));
    Loop::main().runFor(400);
    fling(state, app, *s);
}
BENCHMARK(BM_FlingFrameEveryPosition)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
