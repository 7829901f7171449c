#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <tuple>

#include "runtime/media/WavDecoder.hpp"
#include "runtime/media/WavBytes.hpp"

using namespace wavbytes;
using rt::WavResult;

namespace {

struct FormatCase {
    const char* name;
    unsigned tag, bits;
    bool extensible;
    double tolerance;
};

class WavFormats : public ::testing::TestWithParam<FormatCase> {};

// Values that hit the ends of the range and the sign handling of each sample size.
const std::vector<double> kProbe = {0.0, 0.5, -0.5, -1.0, 0.25, -0.125, 0.75, -0.999};

TEST_P(WavFormats, DecodesStereoFramesWithRateAndChannelsKept) {
    const auto& c = GetParam();
    WavResult r = rt::decodeWav(makeWav(kProbe, 2, 48000, c.tag, c.bits, c.extensible));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.audio.sampleRate, 48000);
    EXPECT_EQ(r.audio.channels, 2);
    ASSERT_EQ(r.audio.frameCount(), kProbe.size() / 2);
    for (std::size_t i = 0; i < kProbe.size(); ++i) EXPECT_NEAR(r.audio.samples[i], kProbe[i], c.tolerance) << i;
}

INSTANTIATE_TEST_SUITE_P(All, WavFormats,
                         ::testing::Values(FormatCase{"u8", 1, 8, false, 1.0 / 128},
                                           FormatCase{"s16", 1, 16, false, 1.0 / 32768},
                                           FormatCase{"s24", 1, 24, false, 1e-6},
                                           FormatCase{"s32", 1, 32, false, 1e-7},
                                           FormatCase{"f32", 3, 32, false, 1e-7},
                                           FormatCase{"f64", 3, 64, false, 1e-7},
                                           FormatCase{"ext_s24", 1, 24, true, 1e-6},
                                           FormatCase{"ext_f32", 3, 32, true, 1e-7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WavDecoder, SkipsUnknownChunksWithOddPaddingAndFindsDataBeforeFmt) {
    Bytes chunks;
    appendChunk(chunks, "LIST", Bytes{1, 2, 3});  // odd: one pad byte follows
    appendChunk(chunks, "data", encodeSamples({0.5, -0.5, 0.25}, 1, 16));
    appendChunk(chunks, "junk", Bytes(7, 0xEE));
    appendChunk(chunks, "fmt ", fmtBody(1, 1, 22050, 16));
    WavResult r = rt::decodeWav(riff(chunks));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.audio.sampleRate, 22050);
    ASSERT_EQ(r.audio.samples.size(), 3u);
    EXPECT_FLOAT_EQ(r.audio.samples[2], 0.25f);
}

TEST(WavDecoder, EightBitOddDataWithoutFinalPadIsAccepted) {
    Bytes chunks;
    appendChunk(chunks, "fmt ", fmtBody(1, 1, 8000, 8));
    appendChunk(chunks, "data", encodeSamples({0.0, 0.5, -0.5}, 1, 8), /*pad=*/false);
    WavResult r = rt::decodeWav(riff(chunks));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.audio.samples.size(), 3u);
}

TEST(WavDecoder, SixChannelsAndTrailingPartialFrame) {
    std::vector<double> s(6 * 5);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = (i % 6) / 8.0;
    Bytes chunks;
    appendChunk(chunks, "fmt ", fmtBody(1, 6, 44100, 16));
    Bytes data = encodeSamples(s, 1, 16);
    data.resize(data.size() + 4);  // two stray samples: less than one frame
    appendChunk(chunks, "data", data);
    WavResult r = rt::decodeWav(riff(chunks));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.audio.channels, 6);
    EXPECT_EQ(r.audio.frameCount(), 5u);
    EXPECT_FLOAT_EQ(rt::mixToMono(r.audio).samples[3], (0 + 1 + 2 + 3 + 4 + 5) / 48.0f);
}

TEST(WavDecoder, NonFiniteFloatSamplesBecomeSilence) {
    WavResult r = rt::decodeWav(makeWav({NAN, INFINITY, 0.5}, 1, 44100, 3, 32));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.audio.samples, (std::vector<float>{0, 0, 0.5f}));
}

// Found by fuzzing: a 64-bit sample of 1e300 is finite but overflows a float, and
// resampling a near-maximum float overshoots into infinity.
TEST(WavDecoder, FloatSamplesPastFullScaleAreClipped) {
    WavResult r = rt::decodeWav(makeWav({1e300, -1e300, 1.5, -0.25}, 1, 44100, 3, 64));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.audio.samples, (std::vector<float>{1, -1, 1, -0.25f}));
    for (float s : rt::toMono44100(rt::decodeWav(makeWav({3e38, 3e38, -3e38, 3e38}, 1, 16000, 3, 32)).audio))
        EXPECT_TRUE(std::isfinite(s));
}

struct BadCase {
    const char* name;
    Bytes bytes;
    const char* messagePart;
};

Bytes withFmt(Bytes fmt, std::size_t dataBytes = 4) {
    Bytes chunks;
    appendChunk(chunks, "fmt ", fmt);
    appendChunk(chunks, "data", Bytes(dataBytes, 0));
    return riff(chunks);
}

Bytes patched(Bytes b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
    return b;
}

TEST(WavDecoder, MalformedFilesGiveClearErrors) {
    const Bytes good = makeWav({0.1, 0.2, 0.3, 0.4}, 1, 44100);
    Bytes shortFmt = fmtBody(1, 1, 44100, 16);
    shortFmt.resize(14);
    Bytes badGuid = fmtBody(1, 1, 44100, 16, true);
    badGuid[30] ^= 0xFF;
    Bytes onlyFmt;
    appendChunk(onlyFmt, "fmt ", fmtBody(1, 1, 44100, 16));
    Bytes onlyData;
    appendChunk(onlyData, "data", Bytes(4, 0));
    Bytes twoFmt;
    appendChunk(twoFmt, "fmt ", fmtBody(1, 1, 44100, 16));
    appendChunk(twoFmt, "fmt ", fmtBody(1, 1, 44100, 16));
    appendChunk(twoFmt, "data", Bytes(4, 0));

    const std::vector<BadCase> cases = {
        {"empty", {}, "too short"},
        {"not riff", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no RIFF WAVE"},
        {"header only", riff({}), "no fmt chunk"},
        {"no data", riff(onlyFmt), "no data chunk"},
        {"no fmt", riff(onlyData), "no fmt chunk"},
        {"two fmt", riff(twoFmt), "more than one fmt"},
        // A size near 4 GiB must be refused, not allocated.
        {"huge fmt size", patched(good, 16, 0x7FFFFFFFu), "truncated"},
        {"short fmt", withFmt(shortFmt), "fmt chunk too short"},
        {"adpcm", withFmt(fmtBody(2, 1, 44100, 4)), "unsupported sample format 0x0002"},
        {"12-bit", withFmt(fmtBody(1, 1, 44100, 12)), "12 bits"},
        {"16-bit float", withFmt(fmtBody(3, 1, 44100, 16)), "16 bits"},
        {"no channels", withFmt(fmtBody(1, 0, 44100, 16)), "channel count 0"},
        {"zero rate", withFmt(fmtBody(1, 1, 0, 16)), "sample rate 0"},
        // Rates no recording has: converting 1 Hz to 44.1 kHz made 44,100 samples of each.
        {"1 Hz", withFmt(fmtBody(1, 1, 1, 16)), "unsupported sample rate 1 Hz"},
        {"below 4 kHz", withFmt(fmtBody(1, 1, 3999, 16)), "sample rate 3999 Hz"},
        {"above 384 kHz", withFmt(fmtBody(1, 1, 384001, 16)), "sample rate 384001 Hz"},
        {"longer than an hour", withFmt(fmtBody(1, 1, 4000, 8), 4000 * 3600 + 1), "too long: 3600 s"},
        {"bad block align", withFmt([] {
             Bytes f = fmtBody(1, 2, 44100, 16);
             f[12] = 2;
             return f;
         }()),
         "block size 2"},
        {"bad extensible", withFmt(badGuid), "sub-format"},
        // A crafted chunk id must not reach the terminal as control codes.
        {"control codes in a chunk id", [&] {
             Bytes b = good;
             putTag(b, "\x1b[2J");
             put32(b, 1000);
             return b;
         }(),
         "truncated file: chunk '\\x1b[2J' claims 1000 bytes"},
    };
    for (const auto& c : cases) {
        WavResult r = rt::decodeWav(c.bytes);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.error.find(c.messagePart), std::string::npos) << c.name << ": " << r.error;
    }
}

// Cut before the samples, a file is refused; cut inside them (a recorder stopped), it
// gives the whole frames that are there, with a warning.
TEST(WavDecoder, EveryTruncationOfAValidFileIsHandled) {
    Bytes chunks;
    appendChunk(chunks, "fmt ", fmtBody(1, 2, 44100, 24, true));
    appendChunk(chunks, "LIST", Bytes(5, 1));
    const std::size_t samplesAt = 12 + chunks.size() + 8;
    appendChunk(chunks, "data", encodeSamples(std::vector<double>(20, 0.3), 1, 24));
    const Bytes full = riff(chunks);
    for (std::size_t n = 0; n < full.size(); ++n) {
        WavResult r = rt::decodeWav(std::span(full.data(), n));
        if (n < samplesAt) {
            EXPECT_FALSE(r.ok()) << n;
            continue;
        }
        ASSERT_TRUE(r.ok()) << n << ": " << r.error;
        EXPECT_EQ(r.audio.frameCount(), (n - samplesAt) / 6) << n;
        EXPECT_NE(r.warning.find("decoded to the end of the file"), std::string::npos) << n;
    }
    WavResult whole = rt::decodeWav(full);
    EXPECT_TRUE(whole.ok());
    EXPECT_EQ(whole.warning, "");
}

// Streaming writers leave the data size 0 or a placeholder; the samples run to the end of
// the file. An empty data chunk at the very end is simply empty.
TEST(WavDecoder, DataChunkWithoutAUsableSizeRunsToTheEndOfTheFile) {
    const std::vector<double> samples = {0.5, -0.5, 0.25, -0.25, 0.125};
    const Bytes good = makeWav(samples, 1, 16000);
    const std::size_t dataSizeAt = good.size() - samples.size() * 2 - 4;
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t frames;
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"size 0", patched(good, dataSizeAt, 0), 5, "data chunk size is 0 but 10 bytes follow"},
        {"size unknown", patched(good, dataSizeAt, 0xFFFFFFFFu), 5, "claims 4294967295 bytes but 10 bytes follow"},
        {"cut in a frame", Bytes(good.begin(), good.end() - 3), 3, "claims 10 bytes but 7 bytes follow"},
        {"empty at the end", withFmt(fmtBody(1, 1, 16000, 16), 0), 0, ""},
    };
    for (const auto& c : cases) {
        WavResult r = rt::decodeWav(c.bytes);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error;
        EXPECT_EQ(r.audio.frameCount(), c.frames) << c.name;
        for (std::size_t i = 0; i < c.frames; ++i) EXPECT_NEAR(r.audio.samples[i], samples[i], 1e-4) << c.name;
        if (*c.warning) {
            EXPECT_NE(r.warning.find(c.warning), std::string::npos) << c.name << ": " << r.warning;
            EXPECT_NE(r.warning.find("decoded to the end of the file"), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(r.warning, "") << c.name;
        }
    }
}

TEST(WavDecoder, ReadFileNamesThePathInErrors) {
    const std::filesystem::path dir = TUNER_TEST_OUTPUT_DIR "/wav";
    WavResult missing = rt::readWavFile(dir / "missing.wav");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find("missing.wav"), std::string::npos);

    writeFile(dir / "bad.wav", Bytes(20, 'x'));
    WavResult bad = rt::readWavFile(dir / "bad.wav");
    EXPECT_NE(bad.error.find("bad.wav: not a WAV file"), std::string::npos) << bad.error;

    writeFile(dir / "ok.wav", makeWav({0.5, -0.5}, 1, 16000));
    WavResult ok = rt::readWavFile(dir / "ok.wav");
    ASSERT_TRUE(ok.ok()) << ok.error;
    EXPECT_EQ(ok.audio.sampleRate, 16000);
}

// Resampling: a tone keeps its frequency and level, and content above the new Nyquist
// frequency is removed rather than folded back.
std::vector<float> sine(double freq, int rate, std::size_t n, int channels = 1) {
    std::vector<float> s(n * channels);
    for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] = static_cast<float>((c ? -0.5 : 0.5) * std::sin(2 * std::numbers::pi * freq * i / rate));
    return s;
}

double maxErrorInMiddle(const std::vector<float>& got, const std::vector<float>& want, std::size_t edge) {
    double worst = 0;
    for (std::size_t i = edge; i + edge < want.size(); ++i) worst = std::max(worst, std::abs(double(got[i]) - want[i]));
    return worst;
}

TEST(WavResample, ToneKeepsPitchAndLevelAcrossRates) {
    struct Case { int from; double freq; };
    for (Case c : {Case{48000, 1000}, Case{22050, 440}, Case{96000, 5000}, Case{8000, 82.41}}) {
        rt::WavAudio in{c.from, 1, sine(c.freq, c.from, c.from / 2)};
        rt::WavAudio out = rt::resample(in, 44100);
        EXPECT_EQ(out.sampleRate, 44100);
        ASSERT_EQ(out.frameCount(), 22050u) << c.from;
        EXPECT_LT(maxErrorInMiddle(out.samples, sine(c.freq, 44100, 22050), 200), 1e-4) << c.from;
    }
}

TEST(WavResample, ContentAboveTheNewNyquistIsRemoved) {
    // 30 kHz at 96 kHz would alias to 14.1 kHz at 44.1 kHz if it were not filtered.
    rt::WavAudio in{96000, 1, sine(30000, 96000, 48000)};
    rt::WavAudio out = rt::resample(in, 44100);
    double peak = 0;
    for (std::size_t i = 200; i + 200 < out.samples.size(); ++i) peak = std::max(peak, double(std::abs(out.samples[i])));
    EXPECT_LT(peak, 1e-4);
}

TEST(WavResample, StereoChannelsStayApartAndMonoMixAverages) {
    rt::WavAudio in{48000, 2, sine(1000, 48000, 4800, 2)};
    rt::WavAudio out = rt::resample(in, 44100);
    ASSERT_EQ(out.channels, 2);
    for (std::size_t i = 100; i < 4300; ++i) EXPECT_NEAR(out.samples[2 * i], -out.samples[2 * i + 1], 1e-6);
    for (float v : rt::toMono44100(in)) EXPECT_NEAR(v, 0.0f, 1e-6);
    rt::WavAudio same = rt::resample(rt::WavAudio{44100, 1, {0.1f, 0.2f}}, 44100);
    EXPECT_EQ(same.samples, (std::vector<float>{0.1f, 0.2f}));
}

// Found by fuzzing: 240 frames at 48 kHz are 220.5 at 44.1 kHz, which the quotient of
// doubles put a hair below the half and rounded down.
TEST(WavResample, FrameCountRoundsHalvesUp) {
    for (auto [frames, from, want] : {std::tuple{240, 48000, 221}, {3, 88200, 2}, {1, 88200, 1}, {441, 44000, 442}}) {
        rt::WavAudio in{from, 1, std::vector<float>(static_cast<std::size_t>(frames), 0.25f)};
        EXPECT_EQ(rt::resample(in, 44100).frameCount(), static_cast<std::size_t>(want)) << frames << " at " << from;
    }
}

// Fed in pieces of any size, the resampler gives what it gives for the whole input.
TEST(WavResample, PiecewiseInputGivesTheWholeInputsOutput) {
    for (auto [from, channels] : {std::pair{48000, 2}, {8000, 1}, {384000, 1}, {22050, 3}}) {
        const rt::WavAudio in{from, channels, sine(440, from, 30011, channels)};
        const rt::WavAudio whole = rt::resample(in, 44100);
        rt::Resampler r(channels, from, 44100);
        std::vector<float> out;
        const std::size_t sizes[] = {1, 7, 4096, 333, 0, 12000};
        for (std::size_t at = 0, i = 0; at < in.frameCount(); ++i) {
            const std::size_t n = std::min(sizes[i % std::size(sizes)], in.frameCount() - at);
            r.push(&in.samples[at * static_cast<std::size_t>(channels)], n, out);
            at += n;
        }
        r.finish(out);
        EXPECT_EQ(out, whole.samples) << from << " Hz, " << channels << " channels";
    }
}

// Decoding block by block into mono 44.1 kHz gives exactly the whole-file road's samples,
// from memory and from a file, gathered or streamed, over several blocks and every kind of
// mix-down.
TEST(WavStream, MonoAt44100MatchesDecodingTheWholeFile) {
    struct Case {
        unsigned channels, rate, tag, bits;
        std::size_t frames;
        bool sizeZero;  // a writer that never came back to write the size
    };
    const std::filesystem::path dir = TUNER_TEST_OUTPUT_DIR "/wav";
    for (const Case& c : {Case{2, 48000, 1, 16, 70001, false}, Case{6, 22050, 1, 24, 20000, false},
                          Case{1, 44100, 1, 16, 200000, true}, Case{32, 384000, 1, 8, 10000, true},
                          Case{1, 96000, 3, 64, 40000, false}}) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.rate));
        std::vector<double> samples(c.frames * c.channels);
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.6 * std::sin(0.0137 * i * (1 + i % c.channels));
        Bytes bytes = makeWav(samples, c.channels, c.rate, c.tag, c.bits);
        if (c.sizeZero) bytes = patched(bytes, 40, 0);
        const WavResult whole = rt::decodeWav(bytes);
        ASSERT_TRUE(whole.ok()) << whole.error;
        const std::vector<float> want = rt::toMono44100(whole.audio);
        writeFile(dir / "stream.wav", bytes);
        for (const WavResult& got : {rt::decodeWavMono44100(bytes), rt::readWavFileMono44100(dir / "stream.wav")}) {
            ASSERT_TRUE(got.ok()) << got.error;
            EXPECT_EQ(got.audio.channels, 1);
            EXPECT_EQ(got.audio.sampleRate, 44100);
            EXPECT_EQ(got.audio.samples, want);
            EXPECT_EQ(got.warning.find("decoded to the end of the file") != std::string::npos, c.sizeZero);
        }
        // Streamed: the same samples in a piece per block of the file (of 256 KiB), none kept.
        std::vector<float> streamed;
        std::size_t pieces = 0;
        const WavResult s = rt::streamWavFileMono44100(dir / "stream.wav", [&](std::span<const float> piece) {
            streamed.insert(streamed.end(), piece.begin(), piece.end());
            ++pieces;
        });
        ASSERT_TRUE(s.ok()) << s.error;
        EXPECT_TRUE(s.audio.samples.empty());
        EXPECT_EQ(streamed, want);
        EXPECT_GT(pieces, bytes.size() / (256 * 1024));
        EXPECT_EQ(s.warning.find("decoded to the end of the file") != std::string::npos, c.sizeZero);
    }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TUNER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TUNER_SANITIZED 1
#endif
#endif

// A sparse file: its size on paper, with only the header written.
void writeSparseWav(const std::filesystem::path& path, const Bytes& fmt, std::uint32_t dataSize, std::uint64_t fileSize) {
    Bytes head;
    appendChunk(head, "fmt ", fmt);
    putTag(head, "data");
    put32(head, dataSize);
    writeFile(path, riff(head));
    std::filesystem::resize_file(path, fileSize);
}

// Hostile headers over huge files cost what their decoded output needs, never what the file
// or its header claims: each is decoded in a child process whose address space is capped.
TEST(WavStream, HugeFilesCostTheirOutputNotTheirSize) {
#ifdef TUNER_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address space limit";
#else
    const std::filesystem::path dir = TUNER_TEST_OUTPUT_DIR "/wav-sparse";
    std::filesystem::create_directories(dir);
    constexpr std::uint64_t GiB = 1ull << 30;
    struct Case {
        const char* name;
        Bytes fmt;
        std::uint32_t dataSize;
        std::uint64_t fileSize;
        const char* error;  // nullptr: decoded
        std::size_t samples;
    };
    const std::vector<Case> cases = {
        // 2 GiB of 16-bit mono under a 4 GB claim: 6.7 hours, refused before reading a sample.
        {"claims 4 GB", fmtBody(1, 1, 44100, 16), 0xF0000000u, 2 * GiB, "recording too long: 24347 s", 0},
        {"just over an hour", fmtBody(1, 1, 44100, 16), 44100u * 2 * 3601, 44100ull * 2 * 3601 + 44, "too long: 3601 s", 0},
        // 8-bit, 32 channels at 384 kHz, size 0: 256 MiB are 21.8 s of mono at 44.1 kHz (3.8 MB).
        {"32 channels of 8 bits", fmtBody(1, 32, 384000, 8), 0, 256ull << 20, nullptr,
         static_cast<std::size_t>((((256ull << 20) - 44) / 32 * 44100 * 2 + 384000) / (384000 * 2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "sparse.wav";
        writeSparseWav(path, c.fmt, c.dataSize, c.fileSize);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // 200 MiB above what the process already maps: less than the file, far more than
            // the output.
            std::ifstream statm("/proc/self/statm");
            std::uint64_t pages = 0;
            statm >> pages;
            const rlim_t cap = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + (200ull << 20);
            const rlimit lim{cap, cap};
            ::setrlimit(RLIMIT_AS, &lim);
            int status = 1;
            try {
                const WavResult r = rt::readWavFileMono44100(path);
                if (c.error)
                    status = !r.ok() && r.error.find(c.error) != std::string::npos ? 0 : 3;
                else
                    status = r.ok() && r.audio.samples.size() == c.samples ? 0 : 4;
                // Every channel at the file's rate does not fit: an error, not an exception.
                if (status == 0 && !c.error) {
                    const WavResult all = rt::readWavFile(path);
                    status = !all.ok() && all.error.find("not enough memory to decode") != std::string::npos ? 0 : 6;
                }
            } catch (...) {
                status = 5;  // out of memory
            }
            ::_exit(status);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "3: wrong error, 4: wrong output, 5: out of memory, "
                                             "6: the interleaved road did not say it ran out of memory";
        std::filesystem::remove(path);
    }
#endif
}

}  // namespace
