// The software renderer's pictures of the app's screens against GL's. Edges may come out
// filtered differently (GL samples a picture placed between pixels from both sides, the
// software renderer puts it on whole pixels), but no stretch of a row or column may take a
// colour that GL's picture has nowhere around it: a line across a filled shape, a shape a
// pixel short or a piece missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <sstream>

#include "support/AppHarness.hpp"

namespace {

using Shot = std::shared_ptr<rt::Bitmap>;

// How far a channel may fall outside GL's 3 x 3 neighbourhood, and how many such pixels in a
// row make a fault (text strokes and antialiased edges stay shorter).
constexpr int kTolerance = 40;
constexpr int kRun = 12;

int channel(std::uint32_t p, int c) {
    return int(p >> (8 * c)) & 255;
}

// Whether the software pixel at (x, y) has a colour GL's picture has near it.
bool nearGl(const rt::Bitmap& sw, const rt::Bitmap& gl, int x, int y) {
    const std::uint32_t s = sw.data()[std::size_t(y) * sw.width() + x];
    for (int c = 0; c < 3; ++c) {
        int lo = 255, hi = 0;
        for (int yy = std::max(0, y - 1); yy <= std::min(gl.height() - 1, y + 1); ++yy)
            for (int xx = std::max(0, x - 1); xx <= std::min(gl.width() - 1, x + 1); ++xx) {
                const int v = channel(gl.data()[std::size_t(yy) * gl.width() + xx], c);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        const int v = channel(s, c);
        if (v < lo - kTolerance || v > hi + kTolerance) return false;
    }
    return true;
}

// Rows and columns with a run of kRun pixels GL has no colour for, as "row Y from X".
std::vector<std::string> strayRuns(const rt::Bitmap& sw, const rt::Bitmap& gl) {
    std::vector<std::string> found;
    if (sw.width() != gl.width() || sw.height() != gl.height()) return {"the pictures differ in size"};
    const int w = sw.width(), h = sw.height();
    std::vector<char> stray(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) stray[std::size_t(y) * w + x] = !nearGl(sw, gl, x, y);
    auto scan = [&](const char* what, int lines, int length, auto at) {
        for (int i = 0; i < lines; ++i)
            for (int j = 0, run = 0; j < length; ++j) {
                run = at(i, j) ? run + 1 : 0;
                if (run == kRun)
                    found.push_back(std::string(what) + " " + std::to_string(i) + " from " +
                                    std::to_string(j - kRun + 1));
            }
    };
    scan("row", h, w, [&](int y, int x) { return stray[std::size_t(y) * w + x]; });
    scan("column", w, h, [&](int x, int y) { return stray[std::size_t(y) * w + x]; });
    return found;
}

std::map<std::string, Shot> shootScreens(rt::RendererChoice renderer, const std::string& storage) {
    std::map<std::string, Shot> shots;
    AppHarness app(AppHarness::Options{.storage = storage, .renderer = renderer});
    app.bootToHome();
    for (const char* id : {"Chords", "Tuner", "Metronome", "Settings"}) {
        app.open(id);
        app.run(1000);
        shots[id] = app.display().screenshot();
        app.shoot(storage + "-" + id);
        app.back();
        app.run(600);
    }
    return shots;
}

}  // namespace

TEST(Renderers, SoftwareDrawsTheScreensAsGlDoesUpToEdgeFiltering) {
    auto gl = shootScreens(rt::RendererChoice::Gl, "renderer-gl");
    auto sw = shootScreens(rt::RendererChoice::Software, "renderer-software");
    ASSERT_EQ(gl.size(), 4u);
    ASSERT_EQ(sw.size(), 4u);
    for (auto& [id, picture] : gl) {
        SCOPED_TRACE(id);
        auto faults = strayRuns(*sw[id], *picture);
        std::ostringstream list;
        for (std::size_t i = 0; i < std::min<std::size_t>(faults.size(), 10); ++i) list << faults[i] << "; ";
        EXPECT_TRUE(faults.empty()) << faults.size() << " runs of pixels GL has no colour for: " << list.str();
    }
}
