// The block analyzer: level objects, onsets, tracking hold, and what it refuses to report.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Signals.hpp"
#include "SigAnalyzerWorker.hpp"
#include "core/utils/AnalysisRun.hpp"
#include "core/utils/SAConstants.hpp"

namespace {

TEST(Analyzer, TracksAPluckedString) {
    const auto x = sig::pluck(44100 * 2, 10000, 110);
    const auto run = AnalysisRun::analyze(x, {});
    ASSERT_FALSE(run.pitches.empty());
    for (const auto& p : run.pitches) {
        EXPECT_NEAR(p.freq, 110, 0.2) << p.endSample;
        EXPECT_EQ(p.res->maxMag, 1);
        EXPECT_EQ(p.res->foundPeach->mag, 1);
        EXPECT_EQ(p.res->foundPeach->i, static_cast<int>(44100 / p.freq));
    }
    EXPECT_EQ(run.levels.size(), (x.size() + 2047) / 2048);
}

}  // namespace
