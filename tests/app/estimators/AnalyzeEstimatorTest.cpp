// analyze --estimator: the same blocks and output format, the chosen estimator's pitch.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "AnalyzeCli.hpp"

namespace {

// Runs the analyze command in-process on a recorded bass pluck, capturing its status and both
// output streams. The default run supplies the set of sample positions at which results may
// appear, and each other estimator is then held to that set. Bad estimator names must end in
// status 2 with a usage text.
struct Ran {
    int status;
    std::string out, err;
};

Ran analyze(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = runAnalyze(args, out, err);
    return {status, out.str(), err.str()};
}

const std::string kPluck = std::string(TUNER_FIXTURES_DIR) + "/bass-b0-pluck.wav";

TEST(AnalyzeEstimator, EveryEstimatorRunsOnARecording) {
    const Ran plain = analyze({kPluck, "--json"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // The whole text is compared, so naming the live estimator must not change a single character
    // of the default output.
    EXPECT_EQ(analyze({kPluck, "--json", "--estimator", "live"}).out, plain.out);
    std::set<long long> liveBlocks;
    for (const auto& e : nlohmann::json::parse(plain.out)) liveBlocks.insert(e["sample"].get<long long>());
    // Without this check an empty default run would go unnoticed here and leave the estimators no
    // position to report at.
    ASSERT_FALSE(liveBlocks.empty());

    for (const std::string name : {"peach2", "cepstrum", "corr", "yin"}) {
        SCOPED_TRACE(name);
        const Ran r = analyze({kPluck, "--estimator", name, "--json"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto entries = nlohmann::json::parse(r.out);
        ASSERT_TRUE(entries.is_array());
        for (const auto& e : entries) {
            EXPECT_EQ(e["type"], "pitch");
            // This is a subset test: an estimator may find no pitch in a block and skip it, but
            // may not report at a position of its own.
            EXPECT_TRUE(liveBlocks.count(e["sample"].get<long long>()));  // only the analyzer's result blocks
            EXPECT_GT(e["freq"].get<double>(), 0);
            for (const char* key : {"seconds", "note", "cents", "proximity"}) EXPECT_TRUE(e.contains(key)) << key;
        }
        // The tab-separated lines come from the same results.
        const Ran lines = analyze({kPluck, "--estimator", name});
        // Each result is exactly one line, with no header or summary, so the newline count equals
        // the number of JSON entries.
        EXPECT_EQ(static_cast<std::size_t>(std::count(lines.out.begin(), lines.out.end(), '\n')), entries.size());
    }
    // The bass pluck (B0, 30.9 Hz) as yin reads it.
    const auto yin = nlohmann::json::parse(analyze({kPluck, "--estimator", "yin", "--json"}).out);
    ASSERT_FALSE(yin.empty());
    // The range of 29.4 to 32.4 Hz allows for a real string's drift but rules out octave errors,
    // near 15.4 or 61.8 Hz.
    EXPECT_NEAR(yin[0]["freq"].get<double>(), 30.9, 1.5);
}

TEST(AnalyzeEstimator, UnknownNameGivesUsageAndStatus2) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{kPluck, "--estimator"}, {kPluck, "--estimator", "Yin"}, {kPluck, "--estimator", "amdf"}}) {
        // The three cases are a missing value, a name in the wrong letter case and a name not on
        // the list; all get the same message.
        const Ran r = analyze(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("--estimator needs one of live, peach2, cepstrum, corr, yin"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
        // Errors go to the error stream alone, so a program reading the results never receives the
        // usage text as data.
        EXPECT_TRUE(r.out.empty());
    }
}

}  // namespace
