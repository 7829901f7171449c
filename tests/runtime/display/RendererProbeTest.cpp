// The renderer probe: its answer read from another process, a stand-in shell here, and
// every way that process can fail to answer ending in "no answer" (which keeps GL).
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/display/RendererProbe.hpp"

namespace {

TEST(RendererProbe, AnswersAndWhatTheyChoose) {
    struct Case {
        const char* answer;
        bool ok;
        bool software;
    };
    const Case cases[] = {
        {"opengl\nllvmpipe (LLVM 15.0.7, 256 bits)\n", true, true},
        {"opengles2\nsoftpipe\n", true, true},
        {"opengl\nMesa Intel(R) UHD Graphics 620 (KBL GT2)\n", true, false},
        {"software\n\n", true, false},       // SDL has no GL here: nothing to compare
        {"metal\nllvmpipe\n", true, false},  // only a GL renderer runs on that string
        {"opengl\nllvmpipe", false, false},  // cut short
        {"opengl\n", false, false},
        {"\nllvmpipe\n", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        rt::GlProbe p = rt::parseGlProbeAnswer(c.answer);
        EXPECT_EQ(p.ok, c.ok);
        EXPECT_EQ(rt::probeWantsSoftware(p), c.software);
    }
    rt::GlProbe p = rt::parseGlProbeAnswer("opengl\nllvmpipe (LLVM)\nmore\n");
    EXPECT_EQ(p.sdlRenderer, "opengl");
    EXPECT_EQ(p.glRenderer, "llvmpipe (LLVM)");
}

TEST(RendererProbe, ReadsTheChildsAnswerWithItsEnvironment) {
    setenv("PROBE_GL", "replaced", 1);
    rt::GlProbe p =
        rt::runGlProbe({"/bin/sh", "-c", "printf 'opengl\\n%s\\n' \"$PROBE_GL\""}, {"PROBE_GL=llvmpipe"}, 5000);
    unsetenv("PROBE_GL");
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.glRenderer, "llvmpipe");
    EXPECT_TRUE(rt::probeWantsSoftware(p));
}

TEST(RendererProbe, AWholeAnswerIsEnoughFromAChildThatStaysOn) {
    // The child keeps its output open: returning at all means it was not waited for.
    rt::GlProbe p = rt::runGlProbe({"/bin/sh", "-c", "printf 'opengl\\nllvmpipe\\n'; exec sleep 1000"}, {}, 600000);
    EXPECT_TRUE(p.ok);
    EXPECT_TRUE(rt::probeWantsSoftware(p));
}

TEST(RendererProbe, NoAnswerFromChildrenThatFail) {
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        int timeoutMs;
    };
    const Case cases[] = {
        {"missing program", {"/nonexistent/tuner-probe"}, 5000},
        {"ends without a word", {"/bin/sh", "-c", "exit 0"}, 5000},
        {"ends half way", {"/bin/sh", "-c", "printf 'opengl\\nllvm'; exit 1"}, 5000},
        {"says too much", {"/bin/sh", "-c", "while :; do printf x; done"}, 600000},
        {"out of time", {"/bin/sh", "-c", "exec sleep 1000"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::GlProbe p = rt::runGlProbe(c.argv, {}, c.timeoutMs);
        EXPECT_FALSE(p.ok);
        EXPECT_FALSE(rt::probeWantsSoftware(p));
    }
}

TEST(RendererProbe, ThisBinaryAnswersBeforeItsMain) {
    // Without a video driver the copy can only fail; had it run its main instead, the
    // test runner's output would have come back as an answer.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    rt::GlProbe p = rt::probeGlInChild(600000);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_FALSE(p.ok);
}

}  // namespace
