// The mixer and the virtual sink: continuity across blocks, dynamic sound requests,
// summing, channel limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AudioTestSupport.hpp"
#include "runtime/audio/AudioRing.hpp"
#include "runtime/audio/DynamicSound.hpp"
#include "runtime/audio/Sound.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/media/WavDecoder.hpp"

using rt::AudioOutput;
using rt::DynamicSound;
using rt::Loop;
using rt::audio::SampleDataEvent;
using rt::SoundChannel;

namespace {

struct Request {
    std::int64_t position;
    double atMs;
};

// A stream that writes `block` frames of a running ramp per request and logs each request.
std::shared_ptr<DynamicSound> rampStream(std::size_t block, std::vector<Request>& log, std::int64_t stopAfter = -1) {
    auto s = DynamicSound::create();
    s->addEventListener(SampleDataEvent::SAMPLE_DATA, [block, &log, stopAfter](rt::Event& e) {
        auto& req = static_cast<SampleDataEvent&>(e);
        log.push_back({req.position(), Loop::main().nowMsExact()});
        std::size_t n = stopAfter >= 0 && req.position() >= stopAfter ? 100 : block;
        for (std::size_t i = 0; i < n; ++i) req.writeFrame(float(req.position() + i), -float(req.position() + i));
    });
    return s;
}

}  // namespace

TEST_F(VirtualAudioTest, SinkConsumesExactlyAtTheVirtualRateWithoutDroppingOrRepeatingFrames) {
    std::vector<Request> log;
    auto stream = rampStream(4000, log);
    auto ch = stream->play();
    ASSERT_TRUE(ch);
    Loop::main().runFor(1000);
    ASSERT_EQ(playedFrames(), 44100u);
    for (std::size_t i = 0; i < playedFrames(); ++i) {
        ASSERT_EQ(left(i), float(i)) << "frame " << i;
        ASSERT_EQ(right(i), -float(i)) << "frame " << i;
    }
    EXPECT_DOUBLE_EQ(ch->position(), 1000.0);
    EXPECT_EQ(AudioOutput::instance().underruns(), 0u);

    // Requests come in order, each for the next block, and never later than the frames
    // they feed are due (plus one pump interval).
    ASSERT_EQ(log.size(), 12u);  // 12 * 4000 >= 44100
    for (std::size_t k = 0; k < log.size(); ++k) {
        EXPECT_EQ(log[k].position, std::int64_t(k * 4000));
        EXPECT_LE(log[k].atMs, k * 4000 * 1000.0 / 44100 + AudioOutput::kPumpIntervalMs);
        if (k) {
            EXPECT_GE(log[k].atMs, log[k - 1].atMs);
        }
    }
}

TEST_F(VirtualAudioTest, ShortWriteEndsTheStreamAfterItsFramesHavePlayed) {
    // Blocks of the minimum size go on; 100 frames (fewer than the minimum) end it.
    std::vector<Request> log;
    auto stream = rampStream(DynamicSound::kMinFrames, log, 2 * DynamicSound::kMinFrames);
    auto ch = stream->play();
    double endedAt = -1;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](rt::Event&) { endedAt = Loop::main().nowMsExact(); });
    Loop::main().runFor(500);
    const std::size_t total = 2 * DynamicSound::kMinFrames + 100;
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(ch->isPlaying());
    EXPECT_DOUBLE_EQ(ch->position(), total * 1000.0 / 44100);
    EXPECT_GE(endedAt, total * 1000.0 / 44100);
    EXPECT_LE(endedAt, total * 1000.0 / 44100 + AudioOutput::kPumpIntervalMs);
    for (std::size_t i = 0; i < total; ++i) ASSERT_EQ(left(i), float(i));
    // The output stops with its last channel, so nothing more was consumed than was due.
    EXPECT_LE(playedFrames(), std::size_t(endedAt * 44.1) + 1);
}

TEST_F(VirtualAudioTest, StreamWithoutHandlerEndsAtOnce) {
    auto stream = DynamicSound::create();
    auto ch = stream->play();
    int ended = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](rt::Event&) { ++ended; });
    Loop::main().runFor(100);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(ch->position(), 0);
}

TEST_F(VirtualAudioTest, StopFromInsideARequestSilencesAtOnceWithoutEndEvent) {
    auto stream = DynamicSound::create();
    std::shared_ptr<SoundChannel> ch;
    int requests = 0;
    stream->addEventListener(SampleDataEvent::SAMPLE_DATA, [&](rt::Event& e) {
        auto& req = static_cast<SampleDataEvent&>(e);
        for (int i = 0; i < 4096; ++i) req.writeFrame(0.5f, 0.5f);
        if (++requests == 2) ch->stop();
    });
    ch = stream->play();
    bool ended = false;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](rt::Event&) { ended = true; });
    Loop::main().runFor(300);
    EXPECT_EQ(requests, 2);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(ch->isPlaying());
    // The first block played; the second, refused by its own handler, did not.
    ASSERT_GE(playedFrames(), 4096u);
    EXPECT_EQ(left(4095), 0.5f);
    for (std::size_t i = 4096; i < playedFrames(); ++i) ASSERT_EQ(left(i), 0.0f);
    // Stopped while the output was mixing the block of its second request: the position is
    // what had reached the output then.
    EXPECT_LE(ch->position(), 4096 * 1000.0 / 44100);
    EXPECT_GE(ch->position(), 4096 * 1000.0 / 44100 - AudioOutput::kPumpIntervalMs);
}

TEST_F(VirtualAudioTest, ChannelsAreSummedEachAtItsOwnPosition) {
    auto a = rt::Sound::fromFrames(rampFrames(3000));
    auto b = rt::Sound::fromFrames(rampFrames(3000, 10000));
    auto chA = a->play();
    Loop::main().runFor(30);  // 1323 frames in, b starts on a later block
    auto chB = b->play();
    Loop::main().runFor(100);
    const std::size_t bStart = 1323;
    EXPECT_EQ(left(bStart - 1), float(bStart - 1));
    for (std::size_t i = bStart; i < 3000; ++i) ASSERT_EQ(left(i), float(i) + 10000 + float(i - bStart));
    EXPECT_DOUBLE_EQ(chA->position(), 3000 * 1000.0 / 44100);
    EXPECT_DOUBLE_EQ(chB->position(), 3000 * 1000.0 / 44100);
}

TEST_F(VirtualAudioTest, NoChannelWhenAllAreTaken) {
    auto s = rt::Sound::fromFrames(rampFrames(44100));
    std::vector<std::shared_ptr<SoundChannel>> chans;
    for (std::size_t i = 0; i < rt::Mixer::kMaxChannels; ++i) chans.push_back(s->play());
    for (auto& c : chans) ASSERT_TRUE(c);
    EXPECT_EQ(s->play(), nullptr);
    EXPECT_EQ(DynamicSound::create()->play(), nullptr);
    chans.back()->stop();
    EXPECT_TRUE(s->play());
}

TEST_F(VirtualAudioTest, LoopResetDropsWhatWasPlayingWithoutEvents) {
    auto s = rt::Sound::fromFrames(rampFrames(44100));
    auto ch = s->play();
    bool ended = false;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](rt::Event&) { ended = true; });
    Loop::main().runFor(100);
    Loop::main().reset(Loop::Clock::Virtual);
    auto other = rt::Sound::fromFrames(rampFrames(10, 5))->play();
    Loop::main().runFor(2000);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(ch->isPlaying());
    ASSERT_GE(playedFrames(), 10u);
    EXPECT_EQ(left(0), 5.0f);  // the fresh output starts with the new sound alone
    EXPECT_EQ(left(10), 0.0f);
}

namespace {
// Plays `left` frames of 1, then ends.
class CountedVoice : public rt::Voice {
public:
    explicit CountedVoice(std::size_t frames) : left_(frames) {}
    std::size_t render(float* out, std::size_t frames, const SoundChannel&) override {
        std::size_t n = std::min(frames, left_);
        std::fill(out, out + 2 * n, 1.0f);
        left_ -= n;
        return n;
    }

private:
    std::size_t left_;
};
}  // namespace

// On the real clock without an output device the sound keeps time in silence, and says
// so once on stderr rather than playing into nothing without a word.
TEST_F(VirtualAudioTest, NoOutputDeviceIsReportedOnceAndPlaysSilently) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Loop::main().reset(Loop::Clock::Real);
    std::vector<Request> log;
    auto stream = rampStream(4000, log, 0);  // 100 frames: ends at once
    testing::internal::CaptureStderr();
    ASSERT_TRUE(stream->play());
    Loop::main().runFor(30);
    ASSERT_TRUE(stream->play());
    Loop::main().runFor(30);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(AudioOutput::instance().sink(), AudioOutput::Sink::Paced);
    EXPECT_EQ(err.find("audio: no output device ("), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_GE(log.size(), 2u);
    AudioOutput::instance().reset();
    if (driver) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    Loop::main().reset(Loop::Clock::Virtual);
}

TEST(Mixer, ClearDropsWhatWasMixedAheadSoLaterChannelsDoNotLag) {
    // A device sink mixes ahead of what it has played. After a reset the sink counts on
    // from the mixer's played frames, as the virtual sink does; a channel started then must
    // not wait for the frames that were thrown away.
    rt::Mixer mixer;
    std::vector<float> out(2 * 4096);
    ASSERT_TRUE(mixer.add(std::make_shared<SoundChannel>(std::make_unique<CountedVoice>(44100))));
    mixer.mix(out.data(), 3000);
    mixer.setPlayedFrames(1000);
    mixer.clear();

    auto ch = std::make_shared<SoundChannel>(std::make_unique<CountedVoice>(500));
    int ended = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](rt::Event&) { ++ended; });
    ASSERT_TRUE(mixer.add(ch));
    mixer.mix(out.data(), 512);
    mixer.setPlayedFrames(mixer.playedFrames() + 512);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(ch->framesPlayed(), 500);
}

TEST(AudioPlaybackMode, IsRemembered) {
    auto& out = AudioOutput::instance();
    out.setAudioPlaybackMode(rt::AudioPlaybackMode::Media);
    EXPECT_EQ(out.audioPlaybackMode(), rt::AudioPlaybackMode::Media);
}

TEST(AudioRing, CarriesEveryFrameInOrderBetweenTwoThreads) {
    // The device side reads in its own rhythm while the main side writes what fits.
    rt::AudioRing ring(1000);
    constexpr std::size_t kFrames = 200000;
    std::thread consumer([&] {
        std::vector<float> buf(2 * 333);
        std::size_t next = 0;
        while (next < kFrames) {
            std::size_t n = ring.read(buf.data(), 333);
            for (std::size_t i = 0; i < n; ++i, ++next) {
                ASSERT_EQ(buf[2 * i], float(next));
                ASSERT_EQ(buf[2 * i + 1], -float(next));
            }
            if (n == 0) std::this_thread::yield();
        }
    });
    std::size_t written = 0;
    while (written < kFrames) {
        auto block = rampFrames(std::min<std::size_t>(257, kFrames - written), float(written));
        std::size_t off = 0;
        while (off < block.size() / 2) {
            off += ring.write(block.data() + 2 * off, block.size() / 2 - off);
            if (off < block.size() / 2) std::this_thread::yield();
        }
        written += block.size() / 2;
    }
    consumer.join();
    EXPECT_EQ(ring.framesRead(), kFrames);
    EXPECT_EQ(ring.available(), 0u);
}

// The app's runs keep no played sound in memory; a recording is written as it plays and
// holds every frame the sink consumed, across a restart of the output.
TEST_F(VirtualAudioTest, RecordingGoesToTheFileAsItPlaysAndNothingIsHeldWithoutKeepPlayed) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(TUNER_TEST_OUTPUT_DIR) / "audio-record";
    fs::create_directories(dir);
    const fs::path wav = dir / "played.wav";
    auto& out = AudioOutput::instance();
    out.keepPlayed = false;
    ASSERT_EQ(out.recordTo(wav), "");
    EXPECT_TRUE(out.isRecording());

    // Ramps scaled into the range a WAV file keeps.
    auto scaled = [](std::vector<float> v) {
        for (float& x : v) x /= 1e5f;
        return v;
    };
    const std::vector<float> a = scaled(rampFrames(2 * 44100)), b = scaled(rampFrames(500, 7));
    const std::int64_t start = out.playedFrames();  // the mixer counts on across resets
    auto first = rt::Sound::fromFrames(a)->play();
    Loop::main().runFor(1000);
    const std::int64_t beforeRestart = out.playedFrames() - start;
    Loop::main().reset(Loop::Clock::Virtual);  // the output starts over; the file goes on
    auto second = rt::Sound::fromFrames(b)->play();
    Loop::main().runFor(100);
    EXPECT_EQ(out.played().capacity(), 0u);
    EXPECT_GT(fs::file_size(wav), 40000u * 8) << "written while playing, not at the end";
    ASSERT_EQ(out.finishRecording(), "");

    rt::WavResult r = rt::readWavFile(wav);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.audio.channels, 2);
    ASSERT_EQ(r.audio.frameCount(), std::size_t(out.playedFrames() - start));
    const auto& s = r.audio.samples;
    const std::size_t at = std::size_t(beforeRestart);
    ASSERT_GE(at, 44100u);
    for (std::size_t i = 0; i < 2 * at; ++i) ASSERT_EQ(s[i], a[i]) << i;
    for (std::size_t i = 0; i < b.size(); ++i) ASSERT_EQ(s[2 * at + i], b[i]) << i;

    // A reset closes any recording and keeps played sound again, as tests expect.
    ASSERT_EQ(out.recordTo(dir / "dropped.wav"), "");
    out.keepPlayed = false;
    out.reset();
    EXPECT_FALSE(out.isRecording());
    EXPECT_TRUE(out.keepPlayed);
    EXPECT_NE(out.recordTo(dir), "");  // a folder is no file
}
