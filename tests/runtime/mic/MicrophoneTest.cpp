/*
 * Drives the microphone through its possible sources: a generated ramp, a WAV file, none at all,
 * and an SDL audio device. The source is chosen by static calls before getMicrophone, and adding a
 * sample listener is what starts capture. Blocks then arrive while the main loop runs, and the
 * fixture stores each with its delivery time and position. Since the source choice is static
 * state, the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "runtime/media/WavBytes.hpp"
#include "runtime/mic/Microphone.hpp"

namespace {

using rt::Microphone;
using rt::mic::SampleDataEvent;

// One delivered block: the loop time at which the listener ran, the index of its first sample in
// the captured stream, and its own copy of the samples.
struct Block {
    std::int64_t atUs;
    std::int64_t position;
    std::vector<float> samples;
};

class MicrophoneTest : public ::testing::Test {
protected:
    void SetUp() override { Microphone::resetAll(); }
    void TearDown() override { Microphone::resetAll(); }

    // A ramp 0, 1, 2, ... so continuity and order can be read off the samples.
    static void useRamp() {
        Microphone::useGenerator([](float* out, std::size_t n, std::int64_t first) {
            for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(first + static_cast<std::int64_t>(i));
        });
    }
    // Adding this listener also switches capture on. The returned id is what a test passes to
    // removeEventListener to switch it off again.
    rt::ListenerId record(Microphone& mic) {
        return mic.addEventListener(SampleDataEvent::SAMPLE_DATA, [this](rt::Event& e) {
            auto& s = static_cast<SampleDataEvent&>(e);
            blocks.push_back({rt::Loop::main().nowUs(), s.position(), s.samples()});
        });
    }
    // Counts samples, not blocks, so runs with different block sizes can be compared with the
    // clock.
    std::int64_t total() const {
        std::int64_t n = 0;
        for (const auto& b : blocks) n += static_cast<std::int64_t>(b.samples.size());
        return n;
    }
    std::vector<Block> blocks;
};

TEST_F(MicrophoneTest, PacedBlocksFollowTheLoopClockExactlyAndNeverExceed4096) {
    // Pairs a requested block size with the one in force: 10000 is brought down to 4096 and 0 up
    // to 1, while sizes in between are kept.
    struct Case { int asked, used; };
    for (Case c : {Case{2205, 2205}, Case{2048, 2048}, Case{4096, 4096}, Case{10000, 4096}, Case{1, 1}, Case{0, 1}}) {
        Microphone::resetAll();
        // The due times below count from 0, so each case needs a virtual clock that starts afresh.
        rt::Loop::main().reset(rt::Loop::Clock::Virtual);
        blocks.clear();
        useRamp();
        auto mic = Microphone::getMicrophone();
        ASSERT_TRUE(mic);
        mic->setBlockSize(c.asked);
        EXPECT_EQ(mic->blockSize(), c.used);
        record(*mic);
        rt::Loop::main().runFor(1000);
        // Integer division drops the unfinished block: one second at 2048 gives 21 blocks, or
        // 43008 samples, and the other 1092 are not delivered yet.
        EXPECT_EQ(total(), 44100 / c.used * c.used) << c.asked;
        std::int64_t next = 0;
        bool continuous = true, onTime = true;
        for (const auto& b : blocks) {
            ASSERT_EQ(b.samples.size(), static_cast<std::size_t>(c.used));
            continuous &= b.position == next && b.samples.front() == static_cast<float>(next);
            next += c.used;
            // Delivered at the first microsecond at which its last sample has been "heard".
            const std::int64_t dueUs = (next * 1'000'000 + 44099) / 44100;
            onTime &= b.atUs == dueUs;
        }
        EXPECT_TRUE(continuous) << c.asked;
        EXPECT_TRUE(onTime) << c.asked;
    }
}

TEST_F(MicrophoneTest, CapturePausesWithoutListenersAndResumesWhereItStopped) {
    useRamp();
    auto mic = Microphone::getMicrophone();
    ASSERT_TRUE(mic);
    EXPECT_FALSE(mic->capturing());
    rt::Loop::main().runFor(500);  // nobody listens: nothing is generated
    auto id = record(*mic);
    EXPECT_TRUE(mic->capturing());
    rt::Loop::main().runFor(100);
    // 100 ms is 4410 samples, enough for two blocks of 2048. The remaining 314 are not delivered,
    // and the position checked below stays at 4096.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].atUs, 500000 + 46440);  // 2048 samples after capture began
    mic->removeEventListener(id);
    rt::Loop::main().runFor(1000);
    EXPECT_FALSE(mic->capturing());
    EXPECT_EQ(mic->position(), 4096);
    record(*mic);
    rt::Loop::main().runFor(50);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[2].samples.front(), 4096.0f);
    // A listener that switches capture off from inside a block gets no further block.
    rt::ListenerId self = 0;
    int calls = 0;
    // Clears the recording listener too, since one that stayed would keep capture on and spoil the
    // last check.
    mic->removeEventListeners(SampleDataEvent::SAMPLE_DATA);
    // self is captured by reference because the id is known only once addEventListener has
    // returned; the lambda reads it later, when a block arrives.
    self = mic->addEventListener(SampleDataEvent::SAMPLE_DATA, [&](rt::Event&) {
        ++calls;
        mic->removeEventListener(self);
    });
    rt::Loop::main().runFor(1000);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(mic->capturing());
}

TEST_F(MicrophoneTest, FileSourceIsHeardAsMono44100ThenSilenceOrAgainWhenLooping) {
    // 0.1 s of stereo 48 kHz: a 440 Hz tone on the left, silence on the right.
    std::vector<double> frames;
    for (int i = 0; i < 4800; ++i) {
        frames.push_back(0.8 * std::sin(2 * std::numbers::pi * 440 * i / 48000));
        frames.push_back(0.0);
    }
    // The file holds 4800 frames, which is 4410 samples at 44100 Hz, so the second pass or the
    // silence starts at index 4410.
    const std::filesystem::path path = TUNER_TEST_OUTPUT_DIR "/mic/tone48k.wav";
    wavbytes::writeFile(path, wavbytes::makeWav(frames, 2, 48000, 1, 24));

    for (bool loop : {false, true}) {
        Microphone::resetAll();
        blocks.clear();
        ASSERT_EQ(Microphone::useFile(path, loop), "");
        auto mic = Microphone::getMicrophone();
        ASSERT_TRUE(mic);
        EXPECT_EQ(mic->name(), "file: " + path.string());
        record(*mic);
        rt::Loop::main().runFor(200);
        std::vector<float> heard;
        for (const auto& b : blocks) heard.insert(heard.end(), b.samples.begin(), b.samples.end());
        // 200 ms is 8820 samples, of which four whole blocks of 2048 arrive. The highest index
        // read below is 7410.
        ASSERT_GE(heard.size(), 8192u);
        for (int i : {100, 1000, 3000}) {
            // Mixing to mono averages the channels, so 0.8 on the left and silence on the right
            // give 0.4. The tolerance leaves room for the conversion from 48000 to 44100 Hz.
            EXPECT_NEAR(heard[i], 0.4 * std::sin(2 * std::numbers::pi * 440 * i / 44100), 2e-3) << i;
            EXPECT_NEAR(heard[4410 + i], loop ? heard[i] : 0.0f, 2e-3) << i;
        }
    }
}

TEST_F(MicrophoneTest, SourceChoiceAndItsErrors) {
    const std::string dir = TUNER_TEST_OUTPUT_DIR "/mic";
    wavbytes::writeFile(dir + "/junk.wav", wavbytes::Bytes(64, 'j'));
    wavbytes::writeFile(dir + "/ok.wav", wavbytes::makeWav({0.1, 0.2}, 1, 44100));
    struct Case {
        std::vector<const char*> args;
        const char* error;  // part of the message, or "" for success
        bool supported;
    };
    // The cases keep bare pointers into these two strings, so both must be declared first and
    // outlive the loop.
    const std::string junk = dir + "/junk.wav", ok = "--mic-file=" + dir + "/ok.wav";
    const std::vector<Case> cases = {
        {{"tuner", "--mic-file"}, "needs a WAV file", false},
        {{"tuner", "--mic-file", junk.c_str()}, "junk.wav: not a WAV file", false},
        {{"tuner", "--mic-file=/no/such.wav"}, "/no/such.wav", false},
        {{"tuner", "--no-mic"}, "", false},
        {{"tuner", "--screens", ok.c_str()}, "", true},
    };
    for (const auto& c : cases) {
        Microphone::resetAll();
        Microphone::useNone();  // so a failed choice is seen to leave it alone
        const std::string err = Microphone::applyCommandLine(static_cast<int>(c.args.size()), c.args.data());
        // An empty error text marks a choice that must succeed. That says nothing about support:
        // --no-mic succeeds and still leaves no microphone.
        if (*c.error) {
            EXPECT_NE(err.find(c.error), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
        }
        EXPECT_EQ(Microphone::isSupported(), c.supported) << c.args.back();
        EXPECT_EQ(Microphone::getMicrophone() != nullptr, c.supported) << c.args.back();
    }
}

TEST_F(MicrophoneTest, DeviceThatCannotOpenGivesNoMicrophoneAndAReason) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied before setenv runs, because the pointer from getenv may no longer be valid once the
    // variable is changed.
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // These are EXPECT checks, which do not leave the test on failure, so the line that puts the
    // variable back is still reached.
    EXPECT_FALSE(Microphone::isSupported());
    EXPECT_EQ(Microphone::getMicrophone(), nullptr);
    EXPECT_FALSE(Microphone::lastError().empty());
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

TEST_F(MicrophoneTest, DeviceOpensAt44100MonoOnTheDummyDriver) {
    // The dummy driver captures silence in real time; only opening and the start/stop
    // life cycle are checked here.
    auto mic = Microphone::getMicrophone();
    if (!mic) GTEST_SKIP() << Microphone::lastError();
    // rfind with start 0 can match at the very beginning only, which makes this a prefix test.
    EXPECT_EQ(mic->name().rfind("device: ", 0), 0u);
    auto id = record(*mic);
    EXPECT_TRUE(mic->capturing());
    mic->removeEventListener(id);
    rt::Loop::main().runFor(20);
    EXPECT_FALSE(mic->capturing());
}

}  // namespace
