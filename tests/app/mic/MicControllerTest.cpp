/*
 * Drives the microphone controller through permission, capture and pitch detection on the
 * runtime's main loop, with a generated, file-backed or absent microphone as the source. The
 * controller, the microphone, the permission manager and the downsample switch are shared by the
 * whole process, so the fixture resets them before and after each test. A typical test asks for
 * permission, enables capture and runs the loop for a chosen time. Callbacks and listeners
 * meanwhile update counters and lists in the fixture, which the checks then read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <random>

#include "core/model/PeachEvent.hpp"
#include "core/utils/MicController.hpp"
#include "runtime/media/WavBytes.hpp"
#include "runtime/mic/PermissionManager.hpp"

namespace {

using rt::PermissionStatus;

class MicControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        MicController::resetForTests();
        rt::Microphone::resetAll();
        rt::PermissionManager::microphone().reset();
        SAConstants::DOWNSAMPLE = false;
        // A quiet generated microphone: blocks arrive, nothing is plucked.
        rt::Microphone::useGenerator([](float* out, std::size_t n, std::int64_t) { std::fill(out, out + n, 0.0f); });
    }
    void TearDown() override {
        MicController::resetForTests();
        rt::Microphone::resetAll();
        rt::PermissionManager::microphone().reset();
        SAConstants::DOWNSAMPLE = false;
    }
    // The lambdas capture the fixture, so the controller must drop them before the fixture dies;
    // the reset in TearDown comes while these members still exist. Call this once per controller,
    // since a second call would add a second set of listeners.
    void countEvents(MicController& mc) {
        mc.addEventListener(MicController::ANALYZER_DATA, [this](rt::Event& e) {
            ++levels;
            // Levels and pitches share one string, so a test can check how the two kinds of event
            // interleave, which separate counters could not show.
            order.push_back('L');
            if (const auto* l = rt::eventData<AnalyzerLevel>(e)) lastLevel = *l;
        });
        mc.addEventListener(PeachEvent::PEACH_FOUND, [this](rt::Event& e) {
            const auto& res = static_cast<PeachEvent&>(e).peachRes();
            pitches.push_back({rt::Loop::main().nowMs(), res});
            order.push_back('P');
        });
        mc.addEventListener(MicController::SAMPLE_RECORDED, [this](rt::Event&) { ++sampleRecorded; });
    }
    static void run(double ms) { rt::Loop::main().runFor(ms); }

    struct Pitch {
        std::int64_t atMs;
        std::shared_ptr<const PeachRes> res;
    };
    // These totals run on for a whole test. A test that loops over cases has to zero the ones it
    // checks at the start of each case.
    int levels = 0, sampleRecorded = 0;
    std::string order;
    std::optional<AnalyzerLevel> lastLevel;
    std::vector<Pitch> pitches;
    int successes = 0, failures = 0;
    std::function<void()> onSuccess = [this] { ++successes; };
    std::function<void()> onFailure = [this] { ++failures; };
};

// With permission already granted the success callback runs inside grantPermission, before the
// loop turns. Opening the microphone and capturing are separate steps: a full second passes
// without a level event until setEnabled(true).
TEST_F(MicControllerTest, AlreadyGrantedOpensAtOnceButCaptureWaitsForSetEnabled) {
    MicController& mc = MicController::inst();
    countEvents(mc);
    mc.grantPermission(onSuccess, onFailure);
    EXPECT_EQ(successes, 1);
    ASSERT_TRUE(mc.m_mic());
    EXPECT_TRUE(mc.workerDirect());
    EXPECT_FALSE(mc.enabled());
    run(1000);
    EXPECT_EQ(levels, 0);

    mc.setEnabled(true);
    mc.setEnabled(true);  // attached once: one level object per block, not two
    run(1000);
    // 44100 / 2048 is about 21.5, and a block is delivered only when full, so the half block left
    // over is not counted.
    EXPECT_EQ(levels, 21);  // 21 blocks of 2048 samples in one second
    ASSERT_TRUE(lastLevel);
    EXPECT_TRUE(std::isinf(lastLevel->DB) && lastLevel->DB < 0);  // digital silence
    EXPECT_TRUE(pitches.empty());

    mc.setEnabled(false);
    mc.setEnabled(false);
    run(1000);
    EXPECT_EQ(levels, 21);
    // Disabling stops capture but keeps the microphone object, so m_mic() can still be
    // dereferenced here.
    EXPECT_FALSE(mc.m_mic()->capturing());
    EXPECT_EQ(sampleRecorded, 0);
}

// Calling without callbacks while permission is granted neither opens a microphone nor asks for
// permission. With no microphone opened, setEnabled(true) has nothing to switch on and enabled()
// stays false.
TEST_F(MicControllerTest, GrantedWithoutCallbacksDoesNothing) {
    MicController& mc = MicController::inst();
    mc.grantPermission();
    EXPECT_FALSE(mc.m_mic());
    EXPECT_FALSE(mc.initialized());
    EXPECT_EQ(rt::PermissionManager::microphone().requestCount(), 0);
    mc.setEnabled(true);
    EXPECT_FALSE(mc.enabled());
}

TEST_F(MicControllerTest, AnswersToAPermissionRequest) {
    struct Case {
        const char* answer;
        int successes, failures;
        bool open;
    };
    // Only GRANTED opens the microphone; the other three answers, "only when in use" among them,
    // count as refusals.
    for (Case c : {Case{PermissionStatus::GRANTED, 1, 0, true}, Case{PermissionStatus::DENIED, 0, 1, false},
                   Case{PermissionStatus::ONLY_WHEN_IN_USE, 0, 1, false},
                   Case{PermissionStatus::UNKNOWN, 0, 1, false}}) {
        MicController::resetForTests();
        rt::PermissionManager::microphone().reset();
        successes = failures = 0;
        auto& pm = rt::PermissionManager::microphone();
        pm.setStatus(PermissionStatus::UNKNOWN);
        // The answer arrives 2000 ms after the request, which leaves time to call setEnabled while
        // it is still pending.
        pm.setAnswer(c.answer, 2000);
        MicController& mc = MicController::inst();
        mc.grantPermission(onSuccess, onFailure);
        mc.setEnabled(true);  // before the grant: refused and not remembered
        testing::internal::CaptureStderr();
        run(2000);
        const std::string said = testing::internal::GetCapturedStderr();
        // A refusal is reported as soon as the answer arrives, whereas success waits another 100
        // ms. At 2000 ms failures is therefore final, but successes must still be 0 even for
        // GRANTED.
        EXPECT_EQ(failures, c.failures) << c.answer;
        // A refusal says which answer it was.
        EXPECT_EQ(said, c.failures ? "tuner: the microphone permission was refused (the answer was \"" +
                                         std::string(c.answer) + "\"); the tuner cannot listen\n"
                                   : "")
            << c.answer;
        EXPECT_EQ(successes, 0) << c.answer;
        EXPECT_FALSE(mc.m_mic()) << "opened before the 100 ms delay: " << c.answer;
        // 99 ms and then 1 ms pin the opening to 2100 ms after the request: one millisecond
        // earlier there is still no success.
        run(99);
        EXPECT_EQ(successes, 0) << c.answer;
        run(1);
        EXPECT_EQ(successes, c.successes) << c.answer;
        EXPECT_EQ(mc.m_mic() != nullptr, c.open) << c.answer;
        EXPECT_FALSE(mc.enabled()) << c.answer;
        run(5000);
        EXPECT_EQ(successes + failures, 1) << "answered once: " << c.answer;
    }
}

TEST_F(MicControllerTest, SecondRequestWithinTheDelayReplacesTheCallbacks) {
    auto& pm = rt::PermissionManager::microphone();
    pm.setStatus(PermissionStatus::UNKNOWN);
    MicController& mc = MicController::inst();
    int first = 0, second = 0;
    mc.grantPermission([&] { ++first; }, onFailure);
    run(50);  // answered "granted"; the microphone opens at 100 ms
    // The new pair replaces both stored callbacks, so the first success callback is lost, as the
    // zero count below shows.
    mc.grantPermission([&] { ++second; });
    EXPECT_EQ(second, 1);  // granted by now: runs at once ...
    run(100);
    EXPECT_EQ(second, 2);  // ... and once more as the stored callback when the timer fires
    EXPECT_EQ(first, 0);
    EXPECT_EQ(failures, 0);
}

// Two requests made before the answer share one reply: the refusal at 500 ms calls the failure
// callback once, not once per request.
TEST_F(MicControllerTest, RepeatedRequestsWhileAskingListenOnce) {
    auto& pm = rt::PermissionManager::microphone();
    pm.setStatus(PermissionStatus::UNKNOWN);
    pm.setAnswer(PermissionStatus::DENIED, 500);
    MicController& mc = MicController::inst();
    mc.grantPermission(onSuccess, onFailure);
    mc.grantPermission(onSuccess, onFailure);
    run(1000);
    EXPECT_EQ(failures, 1);
    // A later request asks again.
    pm.setAnswer(PermissionStatus::GRANTED, 0);
    mc.grantPermission(onSuccess, onFailure);
    // 200 ms covers the immediate answer and the 100 ms opening delay that follows it.
    run(200);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(mc.m_mic());
}

// A grant with no microphone to open is reported as a failure (once, with the reason on
// stderr), whether permission was already there or is granted now; the analyzer still
// exists and capture stays off.
TEST_F(MicControllerTest, WithoutAMicrophoneTheGrantFailsAndCaptureStaysOff) {
    // The first pass has permission from the start and the second has to ask for it. Both must end
    // in the same state, so the checks are shared and askFirst only labels a failure.
    for (bool askFirst : {false, true}) {
        MicController::resetForTests();
        rt::PermissionManager::microphone().reset();
        if (askFirst) rt::PermissionManager::microphone().setStatus(PermissionStatus::UNKNOWN);
        rt::Microphone::useNone();
        successes = failures = 0;
        MicController& mc = MicController::inst();
        testing::internal::CaptureStderr();
        mc.grantPermission(onSuccess, onFailure);
        // Long enough for either pass: the one that asks needs the answer and then the opening
        // delay before the failure shows.
        run(200);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(successes, 0) << askFirst;
        EXPECT_EQ(failures, 1) << askFirst;
        EXPECT_NE(err.find("cannot open the microphone: No microphone found"), std::string::npos) << err;
        EXPECT_FALSE(mc.m_mic());
        EXPECT_TRUE(mc.workerDirect());
        mc.setEnabled(true);
        EXPECT_FALSE(mc.enabled());
    }
}

// The argument is the new value, not a toggle: passing true twice leaves the switch on.
TEST_F(MicControllerTest, ChangeDownsampleFlipsTheSharedSwitch) {
    MicController& mc = MicController::inst();
    mc.changeDownsample(true);
    mc.changeDownsample(true);
    EXPECT_TRUE(SAConstants::DOWNSAMPLE);
    EXPECT_EQ(MicController::N, 8192u);
    mc.changeDownsample(false);
    EXPECT_FALSE(SAConstants::DOWNSAMPLE);
}

// A plucked string made in code: harmonics with their own decay, a slightly stretched
// partial series and a noise floor, after a stretch of near-silence.
std::vector<double> pluck(double f0, double seconds, int rate, double silence) {
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 2e-4);
    std::vector<double> s(static_cast<std::size_t>(seconds * rate));
    const std::size_t start = static_cast<std::size_t>(silence * rate);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double v = noise(rng);
        if (i >= start) {
            const double t = static_cast<double>(i - start) / rate;
            for (int h = 1; h <= 8; ++h) {
                // The stretch grows with the square of the harmonic number: for 110 Hz the eighth
                // partial lies at about 880.28 Hz instead of 880. The first is stretched too, by
                // sqrt(1 + 1e-5), and the expected pitch in the test below has to include the same
                // factor.
                const double fh = f0 * h * std::sqrt(1 + 1e-5 * h * h);
                // Higher partials start weaker and die sooner: the first starts at 0.3 and decays
                // at 2.0 per second, the eighth starts at 0.0375 and decays at 7.6. The eight
                // starting amplitudes add up to about 0.82, so the sum stays below full scale.
                v += 0.3 / h * std::exp(-t * (1.2 + 0.8 * h)) * std::sin(2 * std::numbers::pi * fh * t);
            }
        }
        s[i] = v;
    }
    return s;
}

TEST_F(MicControllerTest, PluckFromAFileMicrophoneIsReportedAsPeachFound) {
    const double f0 = 110.0;  // the A string
    const std::filesystem::path path = TUNER_TEST_OUTPUT_DIR "/mic/pluck_a2.wav";
    // The file is written at 48000 Hz while blocks are counted at 44100 Hz. Playing it without
    // converting the rate would shift the pitch by about 147 cents, far outside the tolerance
    // checked below.
    wavbytes::writeFile(path, wavbytes::makeWav(pluck(f0, 3.0, 48000, 0.5), 1, 48000, 1, 16));
    ASSERT_EQ(rt::Microphone::useFile(path), "");

    MicController& mc = MicController::inst();
    countEvents(mc);
    mc.setMinDB(20);  // the level meter's first gate
    // Permission is already there, so capture starts inside this call, before the loop runs. That
    // places the end of the half second of near-silence, and so the attack, at 500 ms.
    mc.grantPermission([&] { mc.setEnabled(true); });
    run(3000);

    ASSERT_FALSE(pitches.empty());
    // The attack is at 500 ms; the first result comes after the onset is recognised.
    EXPECT_GE(pitches.front().atMs, 500);
    EXPECT_LE(pitches.front().atMs, 800);
    for (const auto& p : pitches) {
        ASSERT_TRUE(p.res && p.res->foundPeach);
        EXPECT_EQ(p.res->maxMag, 1);
        const double truth = f0 * std::sqrt(1 + 1e-5);
        // The error is measured in cents, 1200 to the octave, so the limit does not depend on the
        // note. At 110 Hz, 5 cents is about 0.32 Hz.
        EXPECT_NEAR(1200 * std::log2(p.res->foundPeach->freq / truth), 0, 5) << p.res->foundPeach->freq;
    }
    // One level object per block, each before any pitch result of its block.
    EXPECT_EQ(levels, 3000 * 44100 / 1000 / 2048);
    // Two pitches in a row would mean that one block gave two results or that a level event was
    // missing between them.
    EXPECT_EQ(order.find("PP"), std::string::npos);
    EXPECT_EQ(order.front(), 'L');
}

}  // namespace
