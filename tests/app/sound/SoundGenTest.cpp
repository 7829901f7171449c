// The resampler and the tone mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "soundGen/BytesSound.hpp"
#include "soundGen/PitchShift.hpp"
#include "soundGen/SoundGen.hpp"

namespace {

// A BytesSound over `mono` (right channel = the samples, left = their negative, so a
// decoder that reads the wrong channel shows).
std::shared_ptr<BytesSound> bytesOf(const std::vector<float>& mono) {
    std::vector<float> stereo;
    for (float v : mono) {
        stereo.push_back(-v);
        stereo.push_back(v);
    }
    return std::make_shared<BytesSound>(rt::Sound::fromFrames(std::move(stereo)));
}

std::vector<float> ramp(std::size_t n, float from = 1) {
    std::vector<float> v(n);
    std::iota(v.begin(), v.end(), from);
    return v;
}

// Drives a mixer without an output: `requests` requests, the left values in order.
std::vector<float> drive(SoundGen& gen, int requests) {
    std::vector<float> block, out;
    for (int r = 0; r < requests; ++r) {
        block.clear();
        rt::audio::SampleDataEvent e(0, block);
        gen.fill(e);
        EXPECT_EQ(e.framesWritten(), SoundGen::SAMPLES_PER_REQUEST);
        for (std::size_t i = 0; i < block.size(); i += 2) {
            EXPECT_EQ(block[i], block[i + 1]);
            out.push_back(block[i]);
        }
    }
    return out;
}

}  // namespace

TEST(BytesSound, DecodesTheRightChannelAndNothingBeforeResampling) {
    auto bs = bytesOf(ramp(5));
    EXPECT_EQ(bs->decoded(), ramp(5));
    EXPECT_EQ(bs->bytes().size(), 10u);
    EXPECT_TRUE(bs->samples().empty());
    EXPECT_TRUE(bs->shifted().empty());
    EXPECT_TRUE(BytesSound(nullptr).decoded().empty());
}

TEST(BytesSound, PitchShift2Cases) {
    struct Case {
        double rate;
        std::vector<float> in, out;
    };
    const std::vector<Case> cases = {
        // Rate 1: same length, one sample late, 0 at both ends.
        {1.0, {1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 0}},
        // Rate 2: half the length, every second sample.
        {2.0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 1, 3, 5, 0}},
        // Rate 0.5: twice the length, halfway values between neighbours.
        {0.5, {1, 2, 3, 4}, {0, 1, 1.5f, 2, 2.5f, 0, 0, 0}},
        {1.0, {}, {}},
        {1.0, {7}, {0}},
        // Rates that would divide by zero or make an endless list give nothing.
        {0.0, {1, 2, 3}, {}},
        {-1.0, {1, 2, 3}, {}},
        {NAN, {1, 2, 3}, {}},
    };
    for (const Case& c : cases) {
        auto bs = bytesOf(c.in);
        bs->pitchShift2(c.rate);
        EXPECT_EQ(bs->samples(), c.out) << "rate " << c.rate << ", " << c.in.size() << " samples";
        EXPECT_EQ(&bs->samples(), &bs->shifted());
    }
}

TEST(BytesSound, PitchShift2AtAnOddRateInterpolatesLinearly) {
    auto bs = bytesOf(ramp(1000, 0));
    bs->pitchShift2(441.0 / 440);
    const auto& s = bs->samples();
    ASSERT_EQ(s.size(), std::size_t(1000 / (441.0 / 440)));
    for (std::size_t j = 1; j + 1 < s.size(); ++j) ASSERT_NEAR(s[j], (j - 1) * 441.0 / 440, 1e-3) << j;
}

TEST(SoundGen, PlaysThePassesWithTheirFadesThenSilence) {
    // 10,000 samples of 1: each pass is flat for 2,000 samples, then fades to 1/8000.
    auto bs = bytesOf(std::vector<float>(10001, 1.0f));
    bs->pitchShift2(1.0);  // 10,001 samples: 0, 1 x 9,999, 0
    SoundGen gen;
    gen.playBytes(bs, 2);
    auto out = drive(gen, 6);  // 24,000 frames
    const std::size_t n = 10001;
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_EQ(out[n - 8000], 1.0f);
    EXPECT_FLOAT_EQ(out[n - 8000 + 1], 7999.0f / 8000);
    EXPECT_FLOAT_EQ(out[n - 2], 2.0f / 8000);
    EXPECT_EQ(out[n - 1], 0.0f);
    EXPECT_EQ(out[n + 1], 1.0f);  // the second pass starts again from the top
    EXPECT_EQ(out[2 * n - 8000], 1.0f);
    for (std::size_t i = 2 * n; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_EQ(gen.loopsEnded(), 2);
    EXPECT_TRUE(gen.items().empty());
}

TEST(SoundGen, ShortListIsAttenuatedFromItsFirstSample) {
    auto bs = bytesOf(std::vector<float>(5001, 1.0f));
    bs->pitchShift2(1.0);  // 5,001 samples: 0, 1 x 4,999, 0
    SoundGen gen;
    gen.playBytes(bs, 3);
    auto out = drive(gen, 4);
    for (std::size_t pass = 0; pass < 3; ++pass) {
        EXPECT_FLOAT_EQ(out[pass * 5001 + 1], 5000.0f / 8000) << "pass " << pass;
    }
}

TEST(SoundGen, EmptyListPlaysSilenceAndFinishesAfterItsPasses) {
    auto bs = bytesOf({});
    bs->pitchShift2(1.0);
    SoundGen gen;
    gen.playBytes(bs, 20);
    auto out = drive(gen, 2);
    for (float v : out) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(gen.loopsEnded(), 20);
    EXPECT_TRUE(gen.items().empty());
}

TEST(SoundGen, TwoItemsCountTheirPassesTogether) {
    auto a = bytesOf(std::vector<float>(1000, 1.0f));
    auto b = bytesOf(std::vector<float>(2500, 2.0f));
    a->pitchShift2(1.0);
    b->pitchShift2(1.0);
    SoundGen gen;
    gen.playBytes(a);
    gen.playBytes(b, 3);  // the pass count is the mixer's: 3 for both
    auto out = drive(gen, 1);
    // Pass ends: a at 1000 and 2000, b at 2500 (the third: b finishes), a at 3000 (a
    // finishes at its own next pass end).
    EXPECT_EQ(gen.loopsEnded(), 4);
    EXPECT_TRUE(gen.items().empty());
    EXPECT_FLOAT_EQ(out[2400], 1.0f * 600 / 8000 + 2.0f * 100 / 8000);
    EXPECT_FLOAT_EQ(out[2600], 1.0f * 400 / 8000);  // b is done
    EXPECT_FLOAT_EQ(out[2998], 1.0f * 2 / 8000);
    for (std::size_t i = 3000; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f);
}

// Calls an item's block writer `blocks` times: the left values in order.
std::vector<float> writeBlocks(SoundGen::Item& item, double rate, int blocks) {
    std::vector<float> block, out;
    for (int b = 0; b < blocks; ++b) {
        block.clear();
        rt::audio::SampleDataEvent e(0, block);
        item.writeBlock(e, rate);
        EXPECT_EQ(e.framesWritten(), SoundGen::Item::BLOCK_FRAMES);
        for (std::size_t i = 0; i < block.size(); i += 2) {
            EXPECT_EQ(block[i], block[i + 1]);
            out.push_back(block[i]);
        }
    }
    return out;
}

TEST(SoundGenBlockWriter, InterpolatesAtTheRateAcrossBlocks) {
    // On a ramp, linear interpolation is exact: frame j holds the ramp at j x rate, so a
    // position lost or restarted at a block boundary shows.
    for (double rate : {1.0, 2.0, 0.5, 441.0 / 440, 1 / 1.3}) {
        SoundGen::Item item;
        item.bSound = bytesOf(ramp(40000, 0));
        auto out = writeBlocks(item, rate, 3);
        for (std::size_t j = 0; j < out.size(); ++j)
            ASSERT_NEAR(out[j], j * rate, 0.01) << "rate " << rate << ", frame " << j;
        EXPECT_FALSE(item.disposing) << rate;
    }
}

TEST(SoundGenBlockWriter, FadesTheEndOfItsPassThenWritesSilenceAndFinishes) {
    SoundGen::Item item;
    item.bSound = bytesOf(std::vector<float>(10000, 1.0f));
    auto out = writeBlocks(item, 1.0, 3);  // 9,216 frames: not at the end yet
    EXPECT_FALSE(item.disposing);
    auto rest = writeBlocks(item, 1.0, 2);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_TRUE(item.disposing);
    EXPECT_EQ(out[1999], 1.0f);
    EXPECT_EQ(out[2000], 1.0f);  // 8,000 frames to go
    EXPECT_FLOAT_EQ(out[2001], 7999.0f / 8000);
    EXPECT_FLOAT_EQ(out[9999], 1.0f / 8000);
    for (std::size_t j = 10000; j < out.size(); ++j) ASSERT_EQ(out[j], 0.0f) << j;

    // At rate 2 the pass is half as long and fades over its own last 8,000 frames.
    SoundGen::Item fast;
    fast.bSound = bytesOf(std::vector<float>(20000, 1.0f));
    out = writeBlocks(fast, 2.0, 4);
    EXPECT_FLOAT_EQ(out[2001], 7999.0f / 8000);
    EXPECT_FLOAT_EQ(out[9999], 1.0f / 8000);
    EXPECT_EQ(out[10000], 0.0f);
    EXPECT_TRUE(fast.disposing);
}

TEST(SoundGenBlockWriter, NothingToPlayIsOneSilentBlockAndFinished) {
    struct Case {
        std::vector<float> samples;
        double rate;
    };
    for (const Case& c : {Case{{}, 1.0}, Case{{1, 2, 3}, 0.0}, Case{{1, 2, 3}, -1.0}, Case{{1, 2, 3}, NAN},
                          Case{{1, 2, 3}, 1.0 / 32}}) {
        SoundGen::Item item;
        item.bSound = bytesOf(c.samples);
        for (float v : writeBlocks(item, c.rate, 1)) ASSERT_EQ(v, 0.0f) << c.rate;
        EXPECT_TRUE(item.disposing) << c.samples.size() << " samples at rate " << c.rate;
    }
    SoundGen::Item none;  // no sound at all
    for (float v : writeBlocks(none, 1.0, 1)) ASSERT_EQ(v, 0.0f);
    EXPECT_TRUE(none.disposing);
}

TEST(PitchShift, SpectralRoadMovesEachBinFromOneFifthHigher) {
    // Bin k takes bin int(1.2 k): a cosine on bin 100 comes back on bin 84 (int(100.8)),
    // at half its amplitude since only the positive-frequency half lands there.
    constexpr std::size_t N = 4096;
    std::vector<double> block(N);
    for (std::size_t i = 0; i < N; ++i) block[i] = std::cos(2 * M_PI * 100 * i / N);
    PitchShift ps;
    auto out = ps.shiftFreq(block, N, 44100, 1.2);
    ASSERT_EQ(out.size(), N);
    auto amplitudeAt = [&](double bin) {
        double re = 0, im = 0;
        for (std::size_t i = 0; i < N; ++i) {
            re += out[i] * std::cos(2 * M_PI * bin * i / N);
            im -= out[i] * std::sin(2 * M_PI * bin * i / N);
        }
        return 2 * std::hypot(re, im) / N;
    };
    EXPECT_NEAR(amplitudeAt(84), 0.5, 1e-9);
    EXPECT_NEAR(amplitudeAt(100), 0.0, 1e-9);
    EXPECT_NEAR(amplitudeAt(83), 0.0, 1e-9);
    EXPECT_TRUE(ps.shiftFreq(block, 3000, 44100, 1.2).empty());  // not a power of two

    // Each block a different constant (the shift keeps a block's mean): blocks 0 and 1
    // come back in order; the last whole block and the rest are dropped.
    std::vector<float> level(3 * 4096 + 100);
    for (std::size_t i = 0; i < level.size(); ++i) level[i] = 0.25f * float(1 + i / 4096);
    auto bs = bytesOf(level);
    bs->pitchShift();
    ASSERT_EQ(bs->samples().size(), 2u * 4096);
    EXPECT_EQ(bs->decoded(), bs->samples());
    EXPECT_NEAR(bs->samples()[10], 0.25, 1e-6);
    EXPECT_NEAR(bs->samples()[4096 + 10], 0.5, 1e-6);
}

TEST(PitchShift, Helpers) {
    for (auto [v, log] : {std::pair{1u, 0u}, {2u, 1u}, {3u, 1u}, {4096u, 12u}, {8191u, 12u}, {0x7FFFFFFFu, 30u}, {0u, 0u}})
        EXPECT_EQ(PitchShift::logBase2_v2(v), log) << v;
    std::vector<double> a = {0, 1, 3, 1, 0};
    EXPECT_DOUBLE_EQ(PitchShift::interpolate(a, 2), 2.0);
    EXPECT_DOUBLE_EQ(PitchShift::interpolate({0, 2, 3, 0}, 1), 1 + (0 - 3) / (2.0 * (3 + 0 - 4)));
    EXPECT_EQ(PitchShift::interpolate(a, 0), 1);
    EXPECT_EQ(PitchShift::interpolate(a, 4), 1);
}
