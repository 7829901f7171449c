// A run's lifetime as the program lives it: the binary ends cleanly on every screen, a
// stop signal ends the run through the same teardown, and nothing made during a run is
// left to the static destructors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/utils/MicController.hpp"
#include "main/AppOptions.hpp"
#include "main/TunerApp.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/mic/Microphone.hpp"
#include "support/AppHarness.hpp"

namespace fs = std::filesystem;

namespace {

fs::path freshDir(const std::string& name) {
    fs::path dir = fs::path(TUNER_TEST_OUTPUT_DIR) / "lifetime" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

bool holdsStoredFile(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".amf3") return true;
    return false;
}

}  // namespace

// From home (the notice accepted at 6 s) the binary is left on each screen; the tuner's
// microphone is the one that outlived the loop at exit.
TEST(Lifetime, BinaryExitsCleanlyOnEveryScreen) {
    const std::string fixture = std::string(TUNER_SOURCE_DIR) + "/tests/fixtures/bass-b0-pluck.wav";
    struct Case {
        const char* name;
        const char* taps;
        std::string mic;
    };
    const Case cases[] = {
        {"tuner-silent", "--tap 9000:240,858", ""},
        {"tuner-file", "--tap 9000:240,858", "--mic-file " + fixture},
        {"tuner-then-home", "--tap 9000:240,858 --key 11000:back", "--mic-file " + fixture},
        {"home-no-mic", "", "--no-mic"},
    };
    for (const auto& c : cases) {
        fs::path dir = freshDir(c.name);
        std::string cmd = std::string(TUNER_BINARY) + " --headless --run-ms 12000 --storage-dir " + dir.string() +
                          " --app-dir " + TUNER_SOURCE_DIR + " --tap 6000:359,943 " + c.taps + " " + c.mic + " 2>" +
                          (dir / "stderr.txt").string();
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.name << ": ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
        EXPECT_TRUE(holdsStoredFile(dir)) << c.name << ": settings not written";
    }
}

// SIGTERM (raised here on the virtual clock at 7 s) ends the run at once with status 0,
// the settings written as at a normal end, and the app's handlers go with it; a shot the
// run did not reach makes it fail, named.
TEST(Lifetime, StopSignalEndsTheRunThroughTheTeardown) {
    struct Case {
        const char* name;
        std::vector<double> shots;
        int status;
        std::string said;
    } cases[] = {
        {"sigterm", {}, 0, ""},
        {"sigterm-before-shot", {5000, 8000}, 1, "(a stop signal); 1 later --shot was not taken: "},
    };
    for (const Case& c : cases) {
        fs::path dir = freshDir(c.name);
        AppOptions o;
        o.headless = true;
        o.noMic = true;
        o.runMs = 1e9;
        o.storageDir = dir.string();
        o.appDir = TUNER_SOURCE_DIR;
        o.taps.push_back({6000, 359, 943});
        for (double ms : c.shots) o.shots.push_back({ms, (dir / (std::to_string(int(ms)) + ".png")).string()});
        double stoppedAt = -1;
        struct sigaction before {};
        sigaction(SIGTERM, nullptr, &before);
        testing::internal::CaptureStderr();
        {
            TunerApp app(o, [] { rt::Loop::main().setTimeout(7000, [] { std::raise(SIGTERM); }); });
            EXPECT_EQ(app.run(), c.status) << c.name;
            stoppedAt = rt::Loop::main().nowMsExact();
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NEAR(stoppedAt, 7000, 50) << c.name;
        EXPECT_TRUE(holdsStoredFile(dir)) << c.name;
        if (c.shots.empty()) {
            EXPECT_EQ(err.find("not taken"), std::string::npos) << err;
        } else {
            EXPECT_NE(err.find("tuner: the run was stopped at "), std::string::npos) << err;
            EXPECT_NE(err.find(c.said + (dir / "8000.png").string() + "\n"), std::string::npos) << err;
            EXPECT_TRUE(fs::exists(dir / "5000.png"));
        }
        // The handlers are put back once the app is down.
        struct sigaction after {};
        sigaction(SIGTERM, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler) << c.name;
    }
}

// After the first stop signal, a second one (the user pressing Ctrl+C again while the app
// is going down) ends the process at once, as the signal does by default.
TEST(LifetimeDeathTest, SecondStopSignalEndsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AppOptions o;
    o.headless = true;
    o.noMic = true;
    o.runMs = 1e9;
    o.storageDir = freshDir("second-signal").string();
    o.appDir = TUNER_SOURCE_DIR;
    EXPECT_EXIT(
        {
            TunerApp app(o, [] {
                rt::Loop::main().setTimeout(1000, [] {
                    std::raise(SIGINT);
                    std::raise(SIGINT);
                });
            });
            app.run();
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "");
}

// What a run opened is closed when the app ends, not by the static destructors after it.
TEST(Lifetime, AppEndingReleasesTheMicrophoneAndTheLoopsTimers) {
    std::weak_ptr<rt::Microphone> mic;
    int fired = 0;
    {
        AppHarness::Options o;
        o.beforeStart = [] {
            rt::Microphone::useGenerator(
                [](float* out, std::size_t n, std::int64_t) { std::fill(out, out + n, 0.0f); });
        };
        AppHarness app(o);
        app.bootToHome();
        app.open("Tuner");
        app.run(1500);
        mic = MicController::inst().m_mic();
        ASSERT_FALSE(mic.expired());
        EXPECT_TRUE(mic.lock()->capturing());
        rt::Loop::main().setTimeout(100, [&fired] { ++fired; });
    }
    EXPECT_TRUE(mic.expired());
    rt::Loop::main().runFor(1000);
    EXPECT_EQ(fired, 0) << "a timer of the ended run still fired";
}
