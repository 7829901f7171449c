// The WAV writer: a file written block by block reads back as one written at once, with
// sizes the decoder trusts; paths it cannot write and the format's size limit are errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "runtime/media/WavDecoder.hpp"
#include "runtime/media/WavWriter.hpp"

namespace fs = std::filesystem;
using rt::WavStreamWriter;

namespace {

// Safe to call repeatedly: create_directories accepts a folder that is already there. Files from
// an earlier run stay in it, so a test has to cope with its own leftovers.
fs::path outDir() {
    fs::path d = fs::path(TUNER_TEST_OUTPUT_DIR) / "wav-writer";
    fs::create_directories(d);
    return d;
}

std::string bytesOf(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Values climb from -0.5 towards 0.5, so a lost, repeated or shifted block shows up when samples
// are compared: ramp(4) gives -0.5, -0.25, 0, 0.25.
std::vector<float> ramp(std::size_t n) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = float(i) / float(n) - 0.5f;
    return v;
}

}  // namespace

TEST(WavStreamWriter, BlocksAsTheyComeMakeTheSameFileAsOneBuffer) {
    const std::vector<float> s = ramp(2 * 10007);
    const fs::path whole = outDir() / "whole.wav", blocks = outDir() / "blocks.wav";
    ASSERT_EQ(rt::writeWavFloat(whole, s, 2, 44100), "");

    WavStreamWriter w;
    ASSERT_EQ(w.open(blocks, 2, 44100), "");
    for (std::size_t at = 0; at < s.size();) {
        // The total is not a multiple of the block: 20014 samples make ten writes of 1994 and a
        // last one of 74. The min keeps that last write inside the buffer, and even counts keep
        // left and right together.
        std::size_t n = std::min<std::size_t>(s.size() - at, 2 * 997);
        w.write(s.data() + at, n);
        at += n;
    }
    EXPECT_EQ(w.framesWritten(), 10007u);
    ASSERT_EQ(w.close(), "");
    EXPECT_EQ(bytesOf(blocks), bytesOf(whole));

    rt::WavResult r = rt::readWavFile(blocks);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.warning, "");
    EXPECT_EQ(r.audio.channels, 2);
    EXPECT_EQ(r.audio.sampleRate, 44100);
    EXPECT_EQ(r.audio.samples, s);
}

TEST(WavStreamWriter, AnEmptyRecordingIsAValidFile) {
    const fs::path p = outDir() / "empty.wav";
    WavStreamWriter w;
    ASSERT_EQ(w.open(p, 2, 44100), "");
    ASSERT_EQ(w.close(), "");
    rt::WavResult r = rt::readWavFile(p);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.audio.frameCount(), 0u);
}

TEST(WavStreamWriter, UnwritablePathsFailAtOpen) {
    fs::path file = outDir() / "plain-file";
    std::ofstream(file) << "x";
    const fs::path pipe = outDir() / "pipe.wav";
    // mkfifo fails with EEXIST when the name is taken, so a pipe left by an earlier run has to go
    // first. Removing a path that does not exist is no error.
    fs::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::pair<fs::path, const char*> cases[] = {{outDir(), "Is a directory"},
                                                      {outDir() / "no-such-dir" / "a.wav", "No such file or directory"},
                                                      {file / "a.wav", "Not a directory"},
                                                      {pipe, "not a regular file (a named pipe)"}};
    for (const auto& [p, reason] : cases) {
        WavStreamWriter w;
        std::string err = w.open(p, 2, 44100);  // a pipe without a reader must not block it
        EXPECT_EQ(err, "cannot write " + p.string() + ": " + reason);
        EXPECT_FALSE(w.isOpen());
        w.write(ramp(8).data(), 8);  // harmless
        EXPECT_EQ(w.close(), "");
    }
}

TEST(WavStreamWriter, ARecordingPastTheSizeLimitIsCutOnAWholeFrameUnderAnHonestHeader) {
    const fs::path p = outDir() / "cut.wav";
    WavStreamWriter w(100);  // room for 12 stereo frames (96 bytes)
    ASSERT_EQ(w.open(p, 2, 44100), "");
    const std::vector<float> s = ramp(2 * 20);
    w.write(s.data(), 2 * 10);
    // Starts where the first write ended, so the expected content is a plain prefix of s. The
    // first ten frames took 80 of the 100 bytes; two more 8-byte frames fit, and a third would
    // reach 104.
    w.write(s.data() + 20, 2 * 10);
    // Four bytes are left, too few for this frame, so the count checked next stays at 12.
    w.write(s.data(), 2);
    EXPECT_EQ(w.framesWritten(), 12u);
    // The cut is reported here, after the writes, and the file is still finished so that it reads
    // back without a warning.
    std::string err = w.close();
    EXPECT_NE(err.find("largest size a WAV file can hold"), std::string::npos) << err;
    rt::WavResult r = rt::readWavFile(p);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.warning, "");
    EXPECT_EQ(r.audio.samples, std::vector<float>(s.begin(), s.begin() + 24));
}
