// Sounds: passes without gaps, end events, stop, start offsets, MP3 loading and extraction.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "AudioTestSupport.hpp"
#include "runtime/audio/Sound.hpp"
#include "runtime/core/Loop.hpp"

using rt::Loop;
using rt::Sound;
using rt::SoundChannel;

namespace {
// One frame at 44,100 a second lasts about 0.0227 ms, so 3000 frames take about 68.03 ms.
constexpr double kMsPerFrame = 1000.0 / 44100;

// A file that can't be opened yields an empty vector, not an exception, so the failure shows only
// where the bytes are decoded.
std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives back a sound whose outcome, good or bad, has been delivered. The listener can be attached
// after load() returns because the outcome comes at a later turn of the loop, which runFor(1)
// supplies. The listener keeps the bare errors pointer, so the counter must outlive the dispatch.
std::shared_ptr<Sound> loadNow(const std::string& url, int* errors = nullptr) {
    auto s = Sound::load(url);
    if (errors) s->addEventListener(Sound::IO_ERROR, [errors](rt::Event&) { ++*errors; });
    EXPECT_TRUE(s->isLoading());
    Loop::main().runFor(1);
    EXPECT_FALSE(s->isLoading());
    return s;
}
}  // namespace

TEST_F(VirtualAudioTest, LoopsFollowEachOtherWithoutGapAndEndOnce) {
    auto s = Sound::fromFrames(rampFrames(1000));
    auto ch = s->play(0, 3);
    int ended = 0;
    double endedAt = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](rt::Event&) {
        ++ended;
        endedAt = Loop::main().nowMsExact();
    });
    Loop::main().runFor(200);
    ASSERT_GE(playedFrames(), 3000u);
    // The ramp makes each seam visible: frame 999 must read 999 and frame 1000 must read 0 again.
    // A single silent or repeated frame between passes would shift all that follow.
    for (std::size_t i = 0; i < 3000; ++i) ASSERT_EQ(left(i), float(i % 1000)) << "frame " << i;
    for (std::size_t i = 3000; i < playedFrames(); ++i) ASSERT_EQ(left(i), 0.0f);
    EXPECT_EQ(ended, 1);
    EXPECT_GE(endedAt, 3000 * kMsPerFrame);
    EXPECT_DOUBLE_EQ(ch->position(), 3000 * kMsPerFrame);  // counts on across passes
    EXPECT_FALSE(ch->isPlaying());
}

TEST_F(VirtualAudioTest, StopSilencesWithoutEndEventAndFreezesPosition) {
    auto s = Sound::fromFrames(rampFrames(44100));
    auto ch = s->play();
    bool ended = false;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](rt::Event&) { ended = true; });
    Loop::main().runFor(100);
    EXPECT_DOUBLE_EQ(ch->position(), 100.0);
    ch->stop();
    ch->stop();
    // The sound lasts 1000 ms and 100 have played, so this runs past its natural end. A stopped
    // channel that still counted on would fire its end event here.
    Loop::main().runFor(1000);
    EXPECT_FALSE(ended);
    EXPECT_DOUBLE_EQ(ch->position(), 100.0);
    // 100 ms is 4410 frames, so the first silent frame is number 4410. The bound below leaves 441
    // frames, or 10 ms, for the output to wind down.
    for (std::size_t i = 4410; i < playedFrames(); ++i) ASSERT_EQ(left(i), 0.0f);
    // The output goes idle with its last channel instead of consuming on.
    EXPECT_LE(playedFrames(), 4410u + 441u);
}

// The offset skips 441 frames, leaving 559 per pass. Frame 558 is therefore the last of the first
// pass (441 + 558 = 999), and frame 559 starts the second at 441 again, not at 0.
TEST_F(VirtualAudioTest, StartOffsetAppliesToEveryPass) {
    auto s = Sound::fromFrames(rampFrames(1000));
    auto ch = s->play(10, 2);  // 10 ms = frame 441
    Loop::main().runFor(100);
    ASSERT_GE(playedFrames(), 2 * 559u);
    EXPECT_EQ(left(0), 441.0f);
    EXPECT_EQ(left(558), 999.0f);
    EXPECT_EQ(left(559), 441.0f);
    EXPECT_EQ(left(2 * 559), 0.0f);
    // The offset counts once, though it is skipped in both passes: 10 + 1118 frames gives about
    // 35.35 ms.
    EXPECT_DOUBLE_EQ(ch->position(), 10 + 2 * 559 * kMsPerFrame);
}

TEST_F(VirtualAudioTest, EmptySoundOrOffsetPastTheEndEndsAtOnce) {
    // The second case starts at frame 2205 of a sound with 100. Both leave passes of no length,
    // and the 100 repeats must still produce one end event.
    for (auto [frames, startMs] : {std::pair{0, 0.0}, std::pair{100, 50.0}}) {
        auto ch = Sound::fromFrames(rampFrames(frames))->play(startMs, 100);
        ASSERT_TRUE(ch);
        int ended = 0;
        // Attached after play() has returned, so even a sound with nothing to play must hold its
        // end event back until the loop runs.
        ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](rt::Event&) { ++ended; });
        Loop::main().runFor(20);
        EXPECT_EQ(ended, 1) << frames << " frames from " << startMs << " ms";
    }
}

TEST_F(VirtualAudioTest, EndEventMayStartTheNextSound) {
    auto s = Sound::fromFrames(rampFrames(500));
    auto first = s->play();
    std::shared_ptr<SoundChannel> second;
    // play() is called from inside the first channel's end dispatch. Both sounds together take
    // about 22.7 ms, so the 100 ms run covers the second one's end too, and its position counts
    // from its own start.
    first->addEventListener(SoundChannel::SOUND_COMPLETE, [&](rt::Event&) { second = s->play(); });
    Loop::main().runFor(100);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->isPlaying());
    EXPECT_DOUBLE_EQ(second->position(), 500 * kMsPerFrame);
}

TEST_F(VirtualAudioTest, RecordingDecodesGaplesslyToItsFullLength) {
    int loaded = 0;
    auto s = Sound::load("assets/notes/A2.mp3");
    s->addEventListener(Sound::COMPLETE, [&](rt::Event&) { ++loaded; });
    EXPECT_EQ(s->frameCount(), 0u);
    Loop::main().runFor(1);
    ASSERT_EQ(loaded, 1) << s->error();
    // The recordings are exactly 3 s; gapless decoding drops the encoder's delay and padding.
    EXPECT_EQ(s->frameCount(), 132300u);
    EXPECT_DOUBLE_EQ(s->length(), 3000.0);
    // Mono files are held once, without slack, and read the same on both sides.
    EXPECT_EQ(s->channels(), 1);
    // One float per frame: a stereo copy would need 264,600, and a vector grown by appending would
    // usually keep spare room.
    EXPECT_EQ(s->samples()->samples.capacity(), 132300u);
    // frames() is indexed as interleaved stereo even for a mono file. The step of 997 keeps this
    // to 133 checks spread over the recording.
    for (std::size_t i = 0; i < s->frameCount(); i += 997) ASSERT_EQ(s->frames()[2 * i], s->frames()[2 * i + 1]);
    std::vector<float> stereo;
    // Ten frames from frame 5000 come out as 20 floats, each mono sample written to the left and
    // then the right.
    ASSERT_EQ(s->extract(stereo, 10, 5000), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(stereo[2 * i], s->samples()->samples[5000 + i]);
        EXPECT_EQ(stereo[2 * i + 1], stereo[2 * i]);
    }
}

TEST_F(VirtualAudioTest, LoadsOfOneFileShareItsSamplesWhileOneOfThemLives) {
    auto a = loadNow("assets/notes/E2.mp3");
    auto b = Sound::load("assets/notes/E2.mp3");
    EXPECT_TRUE(b->isLoading()) << "the outcome still comes at a later turn";
    Loop::main().runFor(1);
    // Two null pointers would compare equal on the next line, so the samples must exist first.
    ASSERT_TRUE(a->samples());
    EXPECT_EQ(b->samples(), a->samples());
    EXPECT_NE(loadNow("assets/notes/A2.mp3")->samples(), a->samples());

    // A weak pointer shows when the samples are freed without keeping them alive itself.
    std::weak_ptr<const rt::SoundSamples> held = a->samples();
    a.reset();
    b.reset();
    EXPECT_TRUE(held.expired()) << "nothing keeps a recording once its sounds are gone";
    auto c = loadNow("assets/notes/E2.mp3");
    EXPECT_EQ(c->frameCount(), 132300u);
}

TEST_F(VirtualAudioTest, ExtractCopiesOnlyWhatExists) {
    auto s = Sound::fromFrames(rampFrames(1000));
    std::vector<float> out;
    // An absurd request (a length in ms times the rate) copies the sound and reserves nothing more.
    EXPECT_EQ(s->extract(out, 22.675 * 44100.0 * 1e6), 1000u);
    EXPECT_EQ(out.size(), 2000u);
    EXPECT_LT(out.capacity(), 4000u);
    EXPECT_EQ(s->extract(out, 10, 995), 5u);  // appends, clipped at the end
    EXPECT_EQ(out[2000], 995.0f);
    // Negative, not a number, and past the end: each start copies nothing. NaN needs its own case
    // because every ordered comparison with it is false, so a plain range check can let it
    // through.
    for (double bad : {-1.0, double(NAN), 2000.0}) EXPECT_EQ(s->extract(out, 10, bad), 0u);
    EXPECT_EQ(s->extract(out, NAN), 0u);
}

TEST_F(VirtualAudioTest, UnreadableFilesGiveAnErrorEventAndPlaySilence) {
    std::string junk = std::string(TUNER_TEST_OUTPUT_DIR) + "/not-an-mp3.mp3";
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before it is loaded.
    std::ofstream(junk) << std::string(5000, 'x');
    for (const std::string& url : {std::string("assets/notes/none.mp3"), junk}) {
        int errors = 0;
        auto s = loadNow(url, &errors);
        EXPECT_EQ(errors, 1) << url;
        EXPECT_TRUE(s->failed());
        // The message must name the file without its folders, for example "none.mp3".
        EXPECT_NE(s->error().find(url.substr(url.rfind('/') + 1)), std::string::npos) << s->error();
        EXPECT_EQ(s->frameCount(), 0u);
        auto ch = s->play(0, 100);
        ASSERT_TRUE(ch);
        Loop::main().runFor(20);
        EXPECT_FALSE(ch->isPlaying());
    }
}

TEST_F(VirtualAudioTest, PlayBeforeLoadedStartsWhenTheFramesArrive) {
    auto s = Sound::load("assets/notes/E2.mp3");
    auto ch = s->play();
    ASSERT_TRUE(ch);
    // The recording lasts 3000 ms; the other 100 leave room for loading and for the end to be
    // noticed.
    Loop::main().runFor(3100);
    ASSERT_FALSE(s->isLoading());
    EXPECT_FALSE(ch->isPlaying());
    EXPECT_GE(ch->position(), 3000.0);
    // The position would advance over silence too, so the sum of squares shows that the recording
    // itself was heard.
    double energy = 0;
    for (float v : played()) energy += v * v;
    EXPECT_GT(energy, 1.0);
}

TEST_F(VirtualAudioTest, ClickSoundsDecodeAsShortSoundsAtThePlaybackRate) {
    for (const char* name : {"click1.wav", "click2.wav", "click3.wav"}) {
        auto bytes = readAll(std::string(TUNER_SOURCE_DIR) + "/resources/sounds/" + name);
        std::string error;
        auto s = Sound::fromWav(bytes, &error);
        ASSERT_TRUE(s) << name << ": " << error;
        EXPECT_GT(s->length(), 20.0) << name;
        EXPECT_LT(s->length(), 150.0) << name;  // shorter than a beat at 300 BPM
        // Index 20 is the left side of frame 10, about 0.23 ms in, so silence at the head of a
        // click would fail here.
        EXPECT_GT(std::abs(s->frames()[2 * 10]), 0.0f) << name << " starts on its first frames";
        EXPECT_EQ(s->frames()[2 * 100], s->frames()[2 * 100 + 1]);
    }
    std::string error;
    // Seven bytes: the right opening tag, but cut off inside the four-byte size field that
    // follows. The result is null and the reason goes into error.
    const std::uint8_t junk[] = {'R', 'I', 'F', 'F', 1, 2, 3};
    EXPECT_FALSE(Sound::fromWav(junk, &error));
    EXPECT_FALSE(error.empty());
}
