// A run's lifetime as the program lives it: the binary ends cleanly on every screen, a
// stop signal ends the run through the same teardown, and nothing made during a run is
// left to the static destructors.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/utils/MicController.hpp"
#include "main/AppOptions.hpp"
#include "main/SyncModel.hpp"
#include "main/TunerApp.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/mic/Microphone.hpp"
#include "runtime/storage/Folders.hpp"
#include "runtime/storage/LocalObject.hpp"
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

// Two instances of the binary on one storage folder: the second one, started before the
// first sets the notation and ending after it without having changed anything, leaves
// the notation stored. The second one is held (SIGSTOP) while the first runs, so that
// it opened the store before and ends after whatever the machine's speed.
TEST(Lifetime, AnInstanceThatChangedNothingKeepsWhatAnotherOneStored) {
    const fs::path dir = freshDir("two-instances"), store = dir / "store";
    const std::string common = std::string(TUNER_BINARY) + " --headless --no-mic --storage-dir " + store.string() +
                               " --app-dir " + TUNER_SOURCE_DIR;
    // An earlier run: the notice accepted, the settings stored.
    ASSERT_EQ(std::system((common + " --run-ms 7000 --tap 6000:359,943 2>/dev/null").c_str()), 0);

    // The idle one: on the notice for its whole run, shooting now and then.
    std::vector<std::string> args = {TUNER_BINARY, "--headless",     "--no-mic", "--storage-dir", store.string(),
                                     "--app-dir",  TUNER_SOURCE_DIR, "--run-ms", "9000"};
    for (int ms = 100; ms <= 8000; ms += 100) {
        args.push_back("--shot");
        args.push_back(std::to_string(ms) + ":" + (dir / ("idle-" + std::to_string(ms) + ".png")).string());
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t idle = -1;
    ASSERT_EQ(posix_spawn(&idle, TUNER_BINARY, nullptr, nullptr, argv.data(), environ), 0);
    for (int waited = 0; waited < 100000 && !fs::exists(dir / "idle-100.png"); ++waited) ::usleep(200);
    ::kill(idle, SIGSTOP);
    int status = 0;
    const bool idleStillRuns = ::waitpid(idle, &status, WNOHANG) == 0;

    // The other one sets the notation on the settings screen: the letters picker, second row.
    EXPECT_EQ(std::system((common + " --run-ms 11000 --tap 6000:359,943 --tap 7000:479,510 --tap 8500:300,158 "
                                    "--tap 9500:300,640 2>/dev/null")
                              .c_str()),
              0);
    ::kill(idle, SIGCONT);
    if (idleStillRuns) ::waitpid(idle, &status, 0);
    ASSERT_TRUE(idleStillRuns) << "the idle instance ended before it could be held";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    rt::Folders::setStorageDir(store);
    rt::LocalObject::resetForTests();
    const rt::Value fields = rt::LocalObject::getLocal(SyncModel::SO_ID)->data().get("userData");
    ASSERT_TRUE(fields.isDictionary());
    const rt::Value* notation = fields.asDictionary()->find(rt::Value("guitarNotation1"));
    ASSERT_TRUE(notation && notation->isString());
    EXPECT_EQ(notation->asString(), "A H C D E F G");
    rt::LocalObject::resetForTests();
    rt::Folders::setStorageDir({});
}

// Without a window system or a runtime folder (no XDG_RUNTIME_DIR), a headless run, which
// needs neither, prints nothing about them; the run that wants a window says only that it
// found none.
TEST(Lifetime, BinarySaysNothingOfWindowSystemsItDoesNotUse) {
    const std::string fixture = std::string(TUNER_SOURCE_DIR) + "/tests/fixtures/bass-b0-pluck.wav";
    struct Case {
        const char* name;
        std::string args;
        bool succeeds;
        int stderrLines;
    };
    const Case cases[] = {
        // The tuner hearing a file, then the metronome playing.
        {"headless",
         "--headless --run-ms 14000 --tap 6000:359,943 --tap 8000:240,800 --mic-file " + fixture +
             " --key 10000:back --tap 11500:240,510 --tap 13000:359,730",
         true, 0},
        {"no-display", "--run-ms 1000", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = freshDir(std::string("quiet-") + c.name);
        const fs::path err = dir / "stderr.txt";
        std::string cmd =
            "env -u XDG_RUNTIME_DIR -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u SDL_VIDEODRIVER "
            "-u SDL_AUDIODRIVER " +
            std::string(TUNER_BINARY) + " " + c.args + " --storage-dir " + dir.string() + " --app-dir " +
            TUNER_SOURCE_DIR + " --record " + (dir / "played.wav").string() +
            " --shot 9500:" + (dir / "tuner.png").string() + " >/dev/null 2>" + err.string();
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status) == 0, c.succeeds) << "exit status " << WEXITSTATUS(status);
        std::ifstream f(err);
        std::string text((std::istreambuf_iterator<char>(f)), {});
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.stderrLines) << text;
        EXPECT_EQ(text.find("XDG_RUNTIME_DIR"), std::string::npos) << text;
    }
}
