// CPU cost of one frame of a 500-object scene (images, quads, text), of a frame with
// nothing changed (which must rasterise nothing), and of rasterising vector art and the
// animation bundle.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "runtime/anim/AnimBundle.hpp"
#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/display/Display.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Shape.hpp"
#include "runtime/display/TextField.hpp"

using namespace rt;

namespace {

// Builds the same scene on every call: 167 images, 167 quads and 166 text fields. The caller's
// vector shares ownership of the objects so that a benchmark can move them between frames.
std::unique_ptr<Display> makeScene(std::vector<std::shared_ptr<DisplayObject>>& objects) {
    // Has to come before the Display is created. The final 0 keeps a driver that the environment
    // already names.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Loop::main().reset(Loop::Clock::Virtual);
    auto d = std::make_unique<Display>(DisplayOptions{.stageWidth = 1080, .stageHeight = 1920});
    d->stage().start();
    // One texture serves all the images, so their cost is in drawing and not in separate bitmaps.
    auto tex = Texture::fromBitmap(std::make_shared<Bitmap>(64, 64, 0xFF3080C0));
    TextFormat f;
    f.size = 20;
    f.color = 0xFFFFFF;
    for (int i = 0; i < 500; ++i) {
        std::shared_ptr<DisplayObject> o;
        switch (i % 3) {
            case 0: o = std::make_shared<Image>(tex); break;
            case 1: o = std::make_shared<Quad>(40, 40, 0x20C040); break;
            default: o = std::make_shared<TextField>(120, 30, "E2 " + std::to_string(i), f); break;
        }
        // Spreads the objects without random numbers: object 100 lands at 3700 % 1000 = 700 and
        // 5300 % 1850 = 1600.
        o->setPosition((i * 37) % 1000, (i * 53) % 1850);
        d->stage().addChild(o);
        objects.push_back(o);
    }
    d->screenshot();  // builds the text rasters once
    return d;
}

void BM_Frame500Moving(benchmark::State& state) {
    std::vector<std::shared_ptr<DisplayObject>> objects;
    auto d = makeScene(objects);
    int k = 0;
    for (auto _ : state) {
        // Steps one pixel left on even frames and back on odd ones, so every object changes in
        // each frame but none wanders off the stage.
        for (auto& o : objects) o->setX(o->x() + ((k & 1) ? 1 : -1));
        ++k;
        d->render();
    }
}
BENCHMARK(BM_Frame500Moving)->Unit(benchmark::kMillisecond);

void BM_Frame500Unchanged(benchmark::State& state) {
    std::vector<std::shared_ptr<DisplayObject>> objects;
    auto d = makeScene(objects);
    // Read after makeScene, whose screenshot rasterises the text; otherwise that work would count
    // against the unchanged frames.
    auto before = displayStats().rasterisations;
    for (auto _ : state) d->render();
    // Checked once after the loop, so the comparison is not part of the measured time.
    if (displayStats().rasterisations != before) state.SkipWithError("an unchanged frame rasterised");
}
BENCHMARK(BM_Frame500Unchanged)->Unit(benchmark::kMillisecond);

void BM_RasteriseVectorArt(benchmark::State& state) {
    // A symbol of rings and round rectangles at the scale it is converted at.
    Shape s;
    for (int i = 0; i < 40; ++i) {
        s.graphics().lineStyle(3, 0xFFFFFF, 0.8);
        s.graphics().beginFill(0x0AABC4, 0.5);
        s.graphics().drawRoundRect(i * 5, i * 3, 200, 120, 20);
        s.graphics().drawCircle(100 + i * 4, 100, 30);
        s.graphics().endFill();
    }
    // The argument is the scale in percent: 275 draws at 2.75.
    double scale = state.range(0) / 100.0;
    for (auto _ : state) {
        Rectangle b = s.getBounds(&s);
        // int() cuts off the fraction, and the 2 extra pixels make up for it: a width of 395 at
        // 2.75 is 1086.25 and gives 1088. Measuring and allocating are inside the loop and thus
        // part of the figure.
        Bitmap bmp(int(b.width * scale) + 2, int(b.height * scale) + 2);
        // Scales first, then shifts by the scaled origin of the bounds, so that their top left
        // corner lands on pixel 0, 0.
        bmp.draw(s, Matrix::scaling(scale, scale).translate(-b.x * scale, -b.y * scale));
        // Keeps the compiler from dropping the drawing as unused work.
        benchmark::DoNotOptimize(bmp.data());
    }
}
BENCHMARK(BM_RasteriseVectorArt)->Arg(100)->Arg(275)->Unit(benchmark::kMillisecond);

void BM_RasteriseAnimationBundle(benchmark::State& state) {
    // Converting the app's bundle rasterises all of its artwork once, at scale 1.
    for (auto _ : state) {
        auto bundle = AnimBundle::load(resources::animBundle(), 1.0, 1.0);
        if (!bundle) state.SkipWithError("the embedded bundle did not load");
        benchmark::DoNotOptimize(bundle);
    }
}
BENCHMARK(BM_RasteriseAnimationBundle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
