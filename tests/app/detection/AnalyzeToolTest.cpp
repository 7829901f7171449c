// The analyze tool: argument errors and the shape of what it prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "AnalyzeCli.hpp"
#include "Signals.hpp"

namespace {

// A mono 16-bit PCM file at 44.1 kHz.
std::string writeWav(const std::string& name, const std::vector<float>& x) {
    const std::string path = std::string(TUNER_TEST_OUTPUT_DIR) + "/" + name;
    std::ofstream f(path, std::ios::binary);
    // Both writers copy the integer's bytes in host order; RIFF fields are little-endian, so the
    // header is right on a little-endian host.
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 header bytes plus 2 per sample, so 4096
    // samples give 8228 in a file of 8236 bytes.
    u32(36 + 2 * x.size());
    f.write("WAVEfmt ", 8);
    // The order is fixed by the format: chunk length 16, PCM, one channel, sample rate, bytes per
    // second (44100 * 2), bytes per frame, bits per sample.
    u32(16), u16(1), u16(1), u32(44100), u32(88200), u16(2), u16(16);
    f.write("data", 4);
    u32(2 * x.size());
    // Samples must lie within -1 to 1 to fit 16 bits. The signed step comes first because
    // converting a negative float straight to unsigned is undefined; -0.5 becomes -16383, stored
    // as 0xC001.
    for (float v : x) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767)));
    return path;
}

struct Ran {
    int status;
    std::string out, err;
};

// Runs the tool inside the test process with string streams, so results and messages can be
// checked apart.
Ran run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = runAnalyze(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(AnalyzeTool, WrongArgumentsGiveUsageAndStatus2) {
    // The recording itself is valid, so a status of 2 below can only come from the arguments.
    const std::string wav = writeWav("analyze-args.wav", std::vector<float>(4096, 0.0f));
    const std::vector<std::vector<std::string>> cases = {
        {},
        {wav, wav},
        {wav, "--block"},
        {wav, "--block", "0"},
        {wav, "--block", "12x"},
        {wav, "--gate", "loud"},
        {wav, "--gate", "nan"},
        {wav, "--ref", "-440"},
        {wav, "--ref", "0"},
        // The settings record's range for the reference pitch: 1 Hz up to below 1 MHz.
        {wav, "--ref", "0.5"},
        {wav, "--ref", "1000000"},
        {wav, "--ref", "1e300"},
        {wav, "--levels"},
        {wav, "--frobnicate"},
    };
    for (const auto& args : cases) {
        const Ran r = run(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage: analyze"), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
    // The outermost whole numbers inside the range are accepted; silence is enough, as a run
    // without results still ends with 0.
    for (const char* ref : {"1", "999999"}) EXPECT_EQ(run({wav, "--ref", ref}).status, 0) << ref;
}

// A file that cannot be used gets its reason, without the usage (the arguments were fine);
// a cut-off recording is analysed up to its end with one warning.
TEST(AnalyzeTool, FileErrorsGiveTheReasonAndCutOffFilesAWarning) {
    const std::string junk = std::string(TUNER_TEST_OUTPUT_DIR) + "/analyze-junk.wav";
    std::ofstream(junk) << "not a wave file";
    for (const std::string& file : {std::string("/nonexistent/take.wav"), junk}) {
        // With JSON output, not even the opening bracket may be printed before the file has proved
        // usable.
        EXPECT_TRUE(run({file, "--json"}).out.empty()) << file;
        const Ran r = run({file});
        EXPECT_EQ(r.status, 2) << file;
        EXPECT_TRUE(r.err.starts_with("analyze: ")) << r.err;
        EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("usage"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }

    const std::string whole = writeWav("analyze-cut.wav", sig::pluck(44100, 12000, 110));
    // Both size fields keep the full length while 500 samples and one byte of another are cut off,
    // so the data also ends in the middle of a sample.
    std::filesystem::resize_file(whole, std::filesystem::file_size(whole) - 1001);
    const Ran cut = run({whole});
    EXPECT_EQ(cut.status, 0) << cut.err;
    EXPECT_NE(cut.err.find("analyze: warning: " + whole + ": data chunk claims"), std::string::npos) << cut.err;
    EXPECT_FALSE(cut.out.empty());
}

TEST(AnalyzeTool, PrintsOneLinePerResultAndTheSameAsJson) {
    const std::string wav = writeWav("analyze-e2.wav", sig::pluck(44100 * 2, 12000, 82.41));
    const Ran text = run({wav, "--ref", "440"});
    ASSERT_EQ(text.status, 0) << text.err;
    std::istringstream lines(text.out);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cols;
        std::istringstream cells(line);
        // getline yields no cell after a trailing tab, so an empty sixth column would fail the
        // count below.
        for (std::string c; std::getline(cells, c, '\t');) cols.push_back(c);
        ASSERT_EQ(cols.size(), 6u) << line;
        rows.push_back(cols);
    }
    ASSERT_FALSE(rows.empty());
    for (const auto& c : rows) {
        // Results fall on ends of full 2048-sample blocks; the time column may differ by half a
        // millisecond, as rounding to three decimals does.
        EXPECT_EQ(std::stol(c[0]) % 2048, 0);
        EXPECT_NEAR(std::stod(c[1]), std::stol(c[0]) / 44100.0, 0.0005);
        EXPECT_NEAR(std::stod(c[2]), 82.41, 0.5);
        EXPECT_EQ(c[3], "E2");
    }

    const Ran js = run({wav, "--json", "--levels"});
    ASSERT_EQ(js.status, 0) << js.err;
    const auto arr = nlohmann::json::parse(js.out);
    std::size_t pitches = 0, levels = 0;
    for (const auto& e : arr) {
        if (e["type"] == "pitch") {
            // Stops before rows is indexed past its end if JSON holds more pitches than the text
            // did.
            ASSERT_LT(pitches, rows.size());
            EXPECT_EQ(e["sample"].get<long>(), std::stol(rows[pitches][0]));
            EXPECT_EQ(e["note"], rows[pitches][3]);
            ++pitches;
        } else {
            EXPECT_EQ(e["type"], "level");
            EXPECT_TRUE(e.contains("DB"));
            ++levels;
        }
    }
    EXPECT_EQ(pitches, rows.size());
    // One level per block, the short last one included: 88200 samples make 43 full blocks and one
    // of 136, so 44.
    EXPECT_EQ(levels, (44100u * 2 + 2047) / 2048);
    // Printed element by element as the results come, laid out as the whole array would be.
    EXPECT_EQ(js.out, arr.dump(1) + "\n");
    const Ran none = run({writeWav("analyze-silence.wav", std::vector<float>(44100, 0.0f)), "--json"});
    EXPECT_EQ(none.out, "[]\n");
}

// A 30 GiB file (sparse, made here) is refused by its header in one line, not read whole.
TEST(AnalyzeTool, HugeFileIsRefusedInOneLine) {
    // The header claims zero data bytes, yet the expected length follows from the file size: (30
    // GiB - 44) / 88200 bytes per second is 365218 s.
    const std::string wav = writeWav("analyze-huge.wav", {});
    std::filesystem::resize_file(wav, 30ull << 30);
    const Ran r = run({wav});
    std::filesystem::remove(wav);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "analyze: " + wav + ": recording too long: 365218 s (at most 3600 s are read)\n");
}

}  // namespace
