// The sampled tones: file naming, the plain and resampled roads, and a loop-back of a
// resampled tone measured from what the output played.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <cmath>
#include <complex>
#include <filesystem>

#include "AudioTestSupport.hpp"
#include "TonePitch.hpp"
#include "core/model/NoteSnd.hpp"
#include "core/model/NoteSndMidi.hpp"
#include "core/utils/NoteDict.hpp"
#include "runtime/core/Loop.hpp"

using rt::Loop;

namespace {

// Checks a sampled tone from its file name to the frames the output receives. At reference 440 the
// recording itself loops on a channel; at the other references tried, a resampled copy plays
// through a mixer, so the tests tell the two apart by whether channel() or soundGen() is set.
// Loading and playback advance only while the loop runs, hence a short run after construction
// before a tone is measured. Table indexes are MIDI numbers less 12: E2 is MIDI 40 and index 28.
const Note& tableNote(unsigned index) { return NoteDict::instance().noteDict().at(index); }
constexpr unsigned A2 = 33, E2 = 28;

}  // namespace

TEST(NoteSndNames, FilesCarryFlatNames) {
    struct Case {
        int midi;
        const char* path;
    };
    // MIDI 12 and 107 are the two ends of the table, indexes 0 and 95. MIDI 70 shows a black key
    // taking its flat name.
    for (const Case& c : {Case{40, "assets/notes/E2.mp3"}, Case{70, "assets/notes/Bb4.mp3"},
                          Case{60, "assets/notes/C4.mp3"}, Case{69, "assets/notes/A4.mp3"},
                          Case{12, "assets/notes/C0.mp3"}, Case{107, "assets/notes/B7.mp3"}}) {
        EXPECT_EQ(NoteSndMidi(c.midi).path, c.path) << c.midi;
    }
    // The note keeps its sharp name while the file uses the flat one. The address check shows that
    // the tone refers to the table's own entry, not to a copy.
    NoteSnd aSharp3(tableNote(46));
    EXPECT_EQ(aSharp3.name, "A#3");
    EXPECT_EQ(aSharp3.path, "assets/notes/Bb3.mp3");
    EXPECT_EQ(&aSharp3.note, &tableNote(46));
}

TEST(NoteSndNames, EveryTableNoteHasItsRecording) {
    for (const Note& n : NoteDict::instance().noteDict()) {
        auto file = std::filesystem::path(TUNER_SOURCE_DIR) / NoteSnd::pathFor(n);
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    }
}

TEST_F(VirtualAudioTest, MidiNumbersOutsideTheTableGiveSilence) {
    // 11 and 108 lie just outside the table. Such a number still gives a sound that can be played
    // and that reports its end, so callers need no null check.
    for (int midi : {11, 108, -1, 1000}) {
        NoteSndMidi n(midi);
        EXPECT_TRUE(n.path.empty()) << midi;
        ASSERT_TRUE(n.snd) << midi;
        auto ch = n.snd->play();
        ASSERT_TRUE(ch);
        int ended = 0;
        ch->addEventListener(rt::SoundChannel::SOUND_COMPLETE, [&](rt::Event&) { ++ended; });
        Loop::main().runFor(20);
        EXPECT_EQ(ended, 1) << midi;
    }
    for (float v : played()) ASSERT_EQ(v, 0.0f);
}

TEST_F(VirtualAudioTest, At440TheRecordingLoopsUnchanged) {
    NoteSnd tone(tableNote(E2));
    Loop::main().runFor(1);  // loaded
    const auto& rec = tone.snd()->frames();
    // 132,300 stereo frames are 3 s at 44,100 Hz, stored as interleaved left and right values.
    ASSERT_EQ(rec.size(), 2u * 132300) << tone.snd()->error();
    tone.play(440);
    ASSERT_TRUE(tone.channel());
    EXPECT_FALSE(tone.soundGen());
    Loop::main().runFor(4000);
    ASSERT_GE(playedFrames(), 132300u + 1000);
    const std::size_t start = 0;  // the output started with the tone
    // The 4 s run passes the seam: frame 132,300 must equal frame 0 again. Exact equality also
    // rules out any gain or interpolation.
    for (std::size_t i = 0; i < 132300 + 1000; ++i)
        ASSERT_EQ(played()[2 * (start + i)], rec[2 * (i % 132300)]) << "frame " << i;
    EXPECT_TRUE(tone.channel()->isPlaying());  // 100 passes: still going
    tone.stop();
    // A second stop must be harmless.
    tone.stop();
    EXPECT_FALSE(tone.channel());
}

TEST_F(VirtualAudioTest, Off440TheResampledCopyPlaysTwentyFadedPasses) {
    NoteSnd tone(tableNote(E2));
    Loop::main().runFor(1);
    tone.play(441);
    ASSERT_TRUE(tone.soundGen());
    EXPECT_FALSE(tone.channel());
    EXPECT_EQ(tone.soundGen()->loops(), NoteSnd::RESAMPLED_PASSES);
    const auto& s = tone.bytesSound()->samples();
    // Raising the pitch shortens the list: 132,300 x 440 / 441 is about 132,000 samples.
    ASSERT_EQ(s.size(), std::size_t(132300 / (441.0 / 440)));
    // Dropping what was recorded so far makes index 0 of the output the first frame of the tone.
    clearPlayed();
    Loop::main().runFor(6100);  // two passes of about 3 s
    auto gen = tone.soundGen()->channel();
    ASSERT_TRUE(gen && gen->isPlaying());
    // The output is the resampled list pass after pass, each faded at its end.
    std::vector<float> out = leftChannel(played(), 0, 2 * s.size());
    ASSERT_EQ(out.size(), 2 * s.size());
    const std::size_t n = s.size();
    // The fade covers the last 8,000 samples, so n - 8000 is the last one at full level; n + 1 and
    // n + 5000 show the level restored in the second pass.
    for (std::size_t i : {std::size_t(1), std::size_t(5000), n - 8000, n + 1, n + 5000})
        EXPECT_EQ(out[i], s[i % n]) << i;
    // The factor is the number of samples left over 8,000: 0.5 at n - 4000.
    for (std::size_t i : {n - 4000, n - 2, 2 * n - 10})
        EXPECT_FLOAT_EQ(out[i], s[i % n] * float(n - i % n) / 8000) << i;
}

TEST_F(VirtualAudioTest, PlayStopsTheEarlierToneFirst) {
    NoteSnd tone(tableNote(A2));
    Loop::main().runFor(1);
    tone.play(440);
    // Kept here because the tone lets go of this channel at the next play, and its state is
    // checked after that.
    auto plain = tone.channel();
    tone.play(432);  // plain -> resampled
    EXPECT_FALSE(plain->isPlaying());
    EXPECT_FALSE(tone.channel());
    auto gen = tone.soundGen();
    auto genChannel = gen->channel();
    Loop::main().runFor(200);
    tone.play(440);  // resampled -> plain: the old mixer stops, its handed-over frames play out
    EXPECT_NE(tone.soundGen(), gen);
    Loop::main().runFor(200);
    EXPECT_FALSE(genChannel->isPlaying());
    EXPECT_TRUE(tone.channel()->isPlaying());
    tone.stop();
    Loop::main().runFor(200);
    EXPECT_EQ(rt::AudioOutput::instance().mixer().activeChannels(), 0u);
    tone.stop();
}

TEST_F(VirtualAudioTest, ToneBeforeTheRecordingLoadedIsSilentNotBroken) {
    // The loop does not run between construction and play, so the resampler gets an empty
    // recording.
    NoteSnd tone(tableNote(A2));
    tone.play(450);  // nothing decoded yet: the mixer plays silence
    Loop::main().runFor(500);
    EXPECT_TRUE(tone.bytesSound()->samples().empty());
    for (float v : played()) ASSERT_EQ(v, 0.0f);
    tone.stop();
}

TEST_F(VirtualAudioTest, A2AtReference432SoundsAt108Hz) {
    NoteSnd tone(tableNote(A2));
    Loop::main().runFor(1);
    clearPlayed();
    tone.play(432);
    // A2 is 110 Hz at 440, so 110 x 432 / 440 gives 108. The window ends at frame 114,660, before
    // the fade of a pass of about 134,750 frames begins.
    Loop::main().runFor(3000);
    // A long window over the first pass, past the attack.
    auto x = leftChannel(played(), 4410, 4410 + 2 * 44100 + 22050);
    double f = tonePitch(x, 108);
    double cents = 1200 * std::log2(f / 108.0);
    EXPECT_LT(std::abs(cents), 1.0) << f << " Hz";
    tone.stop();
}

TEST_F(VirtualAudioTest, ATone_ThatRunsOutReportsItsEndOnBothRoads_AStoppedOneNever) {
    // 3-s recordings: 100 plain passes take 300 s, 20 resampled ones about 60 s.
    for (auto [ref, endsBy] : {std::pair{440.0, 301000.0}, std::pair{441.0, 61000.0}}) {
        NoteSnd tone(tableNote(A2));
        int ended = 0;
        tone.onEnded = [&] { ++ended; };
        Loop::main().runFor(1);
        tone.play(ref);
        // Stops 2 s short of the limit, at 299 s or 59 s, just before the expected ends at 300 s
        // and about 59.9 s.
        Loop::main().runFor(endsBy - 2000);
        EXPECT_EQ(ended, 0) << ref;
        Loop::main().runFor(2000);
        EXPECT_EQ(ended, 1) << ref;
        EXPECT_FALSE(tone.channel());

        tone.play(ref);
        Loop::main().runFor(1000);
        tone.stop();
        // Runs as long as a full tone would have lasted, so a late report from the stopped one
        // would be counted.
        Loop::main().runFor(endsBy);
        EXPECT_EQ(ended, 1) << ref;
    }
}
