// Test main shared by every suite: a headless, private environment and a fresh loop on
// the virtual clock for each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/core/Loop.hpp"

namespace {

// The main loop is one object shared by the whole process, so it is reset on both sides of a test
// and one test's loop state is not carried into the next.
class VirtualLoopListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { rt::Loop::main().reset(rt::Loop::Clock::Virtual); }
    void OnTestEnd(const ::testing::TestInfo&) override { rt::Loop::main().reset(rt::Loop::Clock::Virtual); }
};

void setupEnvironment() {
    namespace fs = std::filesystem;
    fs::path home = TUNER_TEST_HOME;
    fs::create_directories(home / "data");
    fs::create_directories(home / "config");
    fs::create_directories(TUNER_TEST_OUTPUT_DIR);
    // The last argument 1 replaces the caller's values, so that paths built from these variables
    // stay under TUNER_TEST_HOME.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    // The last argument 0 keeps a value already set, so a run can choose another driver or app
    // folder from outside.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TUNER_APP_DIR", TUNER_SOURCE_DIR, 0);
}

}  // namespace

int main(int argc, char** argv) {
    setupEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new VirtualLoopListener);
    return RUN_ALL_TESTS();
}
