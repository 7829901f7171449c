// CPU cost of one frame of the controls: a finger dragging a list of 2069 chord-sized
// tiles (renderers recycled, rows laid out, the frame drawn offscreen), and opening and
// closing a picker's pop-up list. A frame has 16.7 ms on a 60 Hz screen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "runtime/controls/FlatDarkTheme.hpp"
#include "runtime/controls/List.hpp"
#include "runtime/controls/PickerList.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/display/Display.hpp"
#include "runtime/display/Image.hpp"

using namespace rt;

namespace {

// A tile like the chord library's: one picture of the diagram and two texts.
class Tile : public LayoutGroupListItemRenderer {
public:
    explicit Tile(std::shared_ptr<Texture> diagram) {
        pic_ = std::make_shared<Image>(std::move(diagram));
        title_ = std::make_shared<TextField>(150, 24);
        caption_ = std::make_shared<TextField>(150, 20);
        caption_->setY(130);
        pic_->setY(24);
        // The element type is spelled out because the three pointers have different types, from
        // which a bare braced list could not be deduced.
        for (auto o : std::initializer_list<std::shared_ptr<DisplayObject>>{pic_, title_, caption_}) {
            o->setTouchable(false);
            addChild(o);
        }
        setSize(150, 150);
    }

protected:
    void commitData() override {
        // The pointer form of any_cast gives null instead of throwing when the data is empty or
        // not a string; the tile then clears both texts, so a recycled one does not keep its old
        // caption.
        auto* s = std::any_cast<std::string>(&data());
        title_->setText(s ? *s : "");
        caption_->setText(s ? "position " + *s : "");
    }

private:
    std::shared_ptr<Image> pic_;
    std::shared_ptr<TextField> title_, caption_;
};

// Gives each benchmark its own offscreen stage, theme and virtual clock. The video driver is set
// before the Display is made, and setenv's last argument of 0 lets a value already in the
// environment win.
struct Setup {
    Setup() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Loop::main().reset(Loop::Clock::Virtual);
        display = std::make_unique<Display>(DisplayOptions{.stageWidth = 480, .stageHeight = 800});
        display->stage().start();
        theme = std::make_unique<FlatDarkTheme>();
    }
    ~Setup() {
        // The controls leave the stage while the theme and the display still exist; then those two
        // go in the reverse order of their creation.
        display->stage().removeChildren();
        theme.reset();
        display.reset();
    }
    std::unique_ptr<Display> display;
    std::unique_ptr<FlatDarkTheme> theme;
};

void BM_FlingFrameChordTiles(benchmark::State& state) {
    Setup s;
    auto diagram = Texture::fromColor(150, 100, 0xFFEEEEEE);
    auto list = std::make_shared<ListControl>();
    auto tiles = std::make_shared<TiledRowsLayout>();
    tiles->requestedColumnCount = 2;
    tiles->horizontalAlign = "justify";
    tiles->useSquareTiles = false;
    tiles->horizontalGap = tiles->verticalGap = 30;
    list->setLayout(tiles);
    // All tiles share the one diagram texture, so creating a renderer does not create another
    // picture.
    list->setItemRendererFactory([diagram] { return std::make_shared<Tile>(diagram); });
    std::vector<std::string> names;
    for (int i = 0; i < 2069; ++i) names.push_back("Chord " + std::to_string(i));
    list->setDataProvider(ListCollection::of(names));
    list->setSize(400, 700);
    s.display->stage().addChild(list);
    // 17 ms is just over one 60 Hz frame (16.7 ms), which keeps the list's first frame out of the
    // timed loop.
    Loop::main().runFor(17);
    auto& stage = s.display->stage();

    double y = 700;
    stage.handleTouch(1, TouchPhase::Began, 200, y);
    for (auto _ : state) {
        // A finger sweeping up 40 px a frame, lifted and put down again at the top.
        y -= 40;
        // From 700 the finger moves 15 times, down to y = 100, which still counts as a move; the
        // 16th step gives 60 and lifts it. The lift and the next touch fall in the same frame.
        if (y < 100) {
            stage.handleTouch(1, TouchPhase::Ended, 200, y);
            // Within one pixel of the end the list jumps back to the top, so there is content left
            // to scroll however many iterations the library chooses.
            if (list->verticalScrollPosition() >= list->maxVerticalScrollPosition() - 1) list->setVerticalScrollPosition(0);
            y = 700;
            stage.handleTouch(1, TouchPhase::Began, 200, y);
        } else {
            stage.handleTouch(1, TouchPhase::Moved, 200, y);
        }
        stage.advanceFrame(1.0 / 60);
        s.display->render();
    }
    // The loop can stop in the middle of a sweep, so the open touch is ended here.
    stage.handleTouch(1, TouchPhase::Ended, 200, y);
    // Set against the 2069 items, this count shows how far the renderers are recycled.
    state.counters["renderers"] = list->numRenderersCreated();
}
BENCHMARK(BM_FlingFrameChordTiles)->Unit(benchmark::kMillisecond);

void BM_OpenPickerPopUp(benchmark::State& state) {
    Setup s;
    auto picker = std::make_shared<PickerList>();
    std::vector<int> hz;
    // 415 to 465 inclusive makes 51 entries, so index 25, selected below, is 440.
    for (int f = 415; f <= 465; ++f) hz.push_back(f);
    picker->setDataProvider(ListCollection::of(hz));
    picker->setSelectedIndex(25, false);
    picker->setSize(300, 44);
    s.display->stage().addChild(picker);
    Loop::main().runFor(17);
    for (auto _ : state) {
        picker->openList();
        s.display->stage().advanceFrame(1.0 / 60);
        s.display->render();
        // Closing is timed too, but comes after the render, so the frame drawn is the one with the
        // list open.
        picker->closeList();
    }
}
BENCHMARK(BM_OpenPickerPopUp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
