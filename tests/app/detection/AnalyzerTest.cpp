// The block analyzer: level objects, onsets, tracking hold, and what it refuses to report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Signals.hpp"
#include "SigAnalyzerWorker.hpp"
#include "core/CycleVector.hpp"
#include "core/utils/AnalysisRun.hpp"
#include "core/utils/NoteDetector.hpp"
#include "core/utils/NoteDict.hpp"
#include "core/utils/SAConstants.hpp"
#include "core/utils/algs/PeachDetector.hpp"
#include "core/utils/algs/ZeroCross.hpp"
#include "model/InstrumentBanjo4.hpp"
#include "model/InstrumentBassGuitar4.hpp"
#include "model/InstrumentGuitar6.hpp"
#include "runtime/media/WavDecoder.hpp"
#if TUNER_HAVE_STORAGE
#include "runtime/storage/Amf3.hpp"
#endif

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();

struct Outputs {
    std::vector<AnalyzerLevel> levels;
    std::vector<std::shared_ptr<const PeachRes>> pitches;
    SigAnalyzerWorker::SendHandler handler() {
        return [this](const std::any& out) {
            if (const auto* l = std::any_cast<AnalyzerLevel>(&out)) levels.push_back(*l);
            if (const auto* p = std::any_cast<std::shared_ptr<const PeachRes>>(&out)) pitches.push_back(*p);
        };
    }
};

// Feeds the signal in blocks and gives the number of samples fed when the reference
// first appears (the end of the onset's block), or -1.
long long feedUntilOnset(SigAnalyzerWorker& a, const std::vector<float>& x, int block, double gate) {
    for (std::size_t at = 0; at < x.size(); at += block) {
        const std::size_t n = std::min<std::size_t>(block, x.size() - at);
        a.onMicSampleData(std::span<const float>(x.data() + at, n), false, false, false, gate);
        if (a.refFreq() > 0) return static_cast<long long>(at + n);
    }
    return -1;
}

class AnalyzerFixture : public ::testing::Test {
protected:
    void SetUp() override { SAConstants::changeDownsample(false); }
    sig::ConstantsGuard guard;
};

using Onset = AnalyzerFixture;

TEST_F(Onset, FiresWhenTheLoudestEntryIsTheMiddleOne) {
    struct Case {
        const char* what;
        std::vector<float> amps;  // square-wave amplitude per envelope entry
        long long onsetAfter;     // samples fed when the reference appears; -1 for none
    };
    const float a = 1.0f / 16, e = 1023.0f / 16384;  // e: the entry a gives after silence
    const std::vector<Case> cases = {
        // The loudest entry is entry 4 once the 8th entry closes: not a sample earlier.
        {"burst in entry 4", {0, 0, 0, 0, a, 0.02f, 0.01f, 0.01f, 0.01f, 0.01f}, sig::entryEnd(7) + 1},
        // Equal loudest entries: the older one counts.
        {"ties at 4 and 5", {0, 0, 0, 0, a, e, 0, 0, 0, 0}, sig::entryEnd(7) + 1},
        {"ties at 3 and 4", {0, 0, 0, a, e, 0.02f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f}, -1},
        // Rising: no onset while the loudest is the newest; it comes three entries later.
        {"rising note", {0, 0, 0, 0, 0, 0.02f, 0.04f, 0.08f, 0.01f, 0.01f, 0.01f, 0.01f}, sig::entryEnd(10) + 1},
        // The loudest entry closing first of all never reaches the middle with 8 entries.
        {"burst in entry 0", {0.3f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f}, -1},
    };
    for (const auto& c : cases) {
        SigAnalyzerWorker an;
        EXPECT_EQ(feedUntilOnset(an, sig::squareSegments(c.amps), 1, 0), c.onsetAfter) << c.what;
        if (c.onsetAfter > 0) {
            EXPECT_NEAR(an.refFreq(), 220.5, 2) << c.what;
        }
    }
}

// A square-wave note with an attack, then falling by 3 % per envelope entry, so that
// every later entry is quieter than the one before: one onset, no later ones.
// Before the attack: silence, or a quieter tone falling the same way from `lead`.
std::vector<float> fallingNote(int silence, int total, float lead = 0) {
    std::vector<float> amps;
    for (int k = 0; k < silence / 1023; ++k) amps.push_back(lead * std::pow(0.97f, static_cast<float>(k)));
    amps.push_back(0.3f);
    for (float a = 0.1f; static_cast<int>(amps.size()) * 1023 < total; a *= 0.97f) amps.push_back(a);
    return sig::squareSegments(amps);
}

// Block numbers (0-based) at whose end a pitch result came, with its frequency.
std::vector<std::pair<int, double>> resultBlocks(SigAnalyzerWorker& an, const std::vector<float>& x, int block,
                                                 double gate, int switchBassAtBlock = -1) {
    std::vector<std::pair<int, double>> out;
    AnalysisSwitches sw;
    sw.minDB = gate;
    int b = 0;
    for (std::size_t at = 0; at < x.size(); at += block, ++b) {
        if (b == switchBassAtBlock) SAConstants::changeDownsample(!SAConstants::DOWNSAMPLE);
        const std::size_t n = std::min<std::size_t>(block, x.size() - at);
        feedAnalyzerBlock(an, std::span<const float>(x.data() + at, n), sw, [&](const std::any& o) {
            if (const auto* p = std::any_cast<std::shared_ptr<const PeachRes>>(&o))
                out.emplace_back(b, (*p)->foundPeach->freq);
        });
    }
    return out;
}

using Tracking = AnalyzerFixture;

TEST_F(Tracking, StepsEveryFiveBlocksWithinTheHold) {
    const auto x = fallingNote(20000, 44100 * 3);
    SigAnalyzerWorker probe;
    const long long onsetEnd = feedUntilOnset(probe, x, 2048, 20);
    ASSERT_GT(onsetEnd, 0);
    const int onsetBlock = static_cast<int>(onsetEnd / 2048) - 1;

    SigAnalyzerWorker an;
    const auto results = resultBlocks(an, x, 2048, 20);
    ASSERT_EQ(results.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(results[i].first, onsetBlock + 5 * i);
        EXPECT_NEAR(results[i].second, 220.5, 0.5);
    }
    // Switching the bass path during the hold keeps the ring, reference and hold.
    SigAnalyzerWorker switched;
    EXPECT_EQ(resultBlocks(switched, x, 2048, 20, onsetBlock + 1), results);
}

TEST_F(Tracking, ContinuesWhileTheLevelStaysAboveFourFifthsOfTheGate) {
    // At a 20 dB gate an onset needs an envelope above 0.002 e (0.00544) and tracking one
    // above 0.002 e^0.8 (0.00445). After the attack the note settles at `tail`; the steps
    // five and ten blocks after the onset see only the tail in the envelope.
    struct Case {
        float tail;
        std::size_t results;
    };
    for (const Case c : {Case{0.0050f, 3}, {0.0042f, 1}}) {
        std::vector<float> amps;
        for (int k = 0; k < 20; ++k) amps.push_back(0.02f * std::pow(0.97f, static_cast<float>(k)));
        amps.push_back(0.3f);
        for (int k = 0; k < 40; ++k) amps.push_back(c.tail * std::pow(0.999f, static_cast<float>(k)));
        SigAnalyzerWorker an;
        const auto results = resultBlocks(an, sig::squareSegments(amps), 2048, 20);
        ASSERT_EQ(results.size(), c.results) << c.tail;
        for (std::size_t i = 1; i < results.size(); ++i) EXPECT_EQ(results[i].first, results[0].first + 5 * int(i));
    }
}

TEST_F(Tracking, PitchResultsCarryTheLagAndUnitStrength) {
    const auto run = AnalysisRun::analyze(sig::pluck(44100 * 2, 12000, 110), {});
    ASSERT_FALSE(run.pitches.empty());
    for (const auto& p : run.pitches) {
        ASSERT_TRUE(p.res->foundPeach);
        const PeachVO& vo = *p.res->foundPeach;
        EXPECT_EQ(vo.i, static_cast<int>(44100 / vo.freq));
        EXPECT_EQ(vo.mag, 1);
        EXPECT_EQ(p.res->maxMag, 1);
        EXPECT_FALSE(p.res->magnitudes);
        EXPECT_FALSE(p.res->magnitudesFFT);
    }
}

TEST_F(Tracking, BlocksOf16384SamplesOrMoreNeverStartAnOnset) {
    // The gate looks at the level of the previous block: a tone above it leads in.
    const auto x = fallingNote(20000, 44100 * 3, 0.02f);
    for (auto [block, onset] : {std::pair{16383, true}, {16384, false}, {30000, false}}) {
        SigAnalyzerWorker an;
        EXPECT_EQ(feedUntilOnset(an, x, block, 20) > 0, onset) << block;
        EXPECT_EQ(AnalysisRun::analyze(x, {block, 20, false}).pitches.empty(), !onset) << block;
    }
}

TEST_F(Tracking, NoResultWithoutAReferenceOrBelowTheGate) {
    const auto x = fallingNote(20000, 44100 * 2);
    SigAnalyzerWorker an;
    Outputs out;
    // Loud enough for the level, but the gate keeps the onset out: no reference, no result.
    for (std::size_t at = 0; at < x.size(); at += 2048)
        an.onMicSampleData(std::span<const float>(x.data() + at, std::min<std::size_t>(2048, x.size() - at)), false,
                           false, false, 130, out.handler());
    EXPECT_EQ(an.refFreq(), -1);
    EXPECT_TRUE(out.pitches.empty());
    EXPECT_EQ(out.levels.size(), (x.size() + 2047) / 2048);
}

TEST_F(Tracking, LevelObjectOfEveryBlock) {
    SigAnalyzerWorker an;
    Outputs out;
    const std::vector<float> silence(1000, 0.0f);
    an.onMicSampleData(silence, false, false, false, 20, out.handler());
    an.onMicSampleData(silence, false, false, true, 20, out.handler());  // noise capture on
    std::vector<float> square(2048);
    for (std::size_t i = 0; i < square.size(); ++i) square[i] = (i / 50) % 2 ? -0.25f : 0.25f;
    an.onMicSampleData(square, false, false, false, 20, out.handler());
    ASSERT_EQ(out.levels.size(), 3u);
    EXPECT_EQ(out.levels[0].DB, -kInf);  // no envelope entry yet
    EXPECT_EQ(out.levels[0].minVolume, 0.0029);
    EXPECT_EQ(out.levels[1].minVolume, 0);
    EXPECT_EQ(out.levels[1].DB, -kInf);  // first entry closed, digital silence
    const AnalyzerLevel& l = out.levels[2];
    EXPECT_DOUBLE_EQ(l.med, 0.25);
    EXPECT_DOUBLE_EQ(l.max, 0.25);
    EXPECT_GT(l.DB, 0);
    EXPECT_LT(l.DB, PeachDetector::amplitudeToDB(0.25));
    EXPECT_GT(l.medCV, 0);
}

// Bad input: it must not stop detection or put a non-number in front of the user.
using BadInput = AnalyzerFixture;

TEST_F(BadInput, EmptyBlocksChangeNothing) {
    const auto x = sig::pluck(44100 * 2, 12000, 110);
    const auto plain = AnalysisRun::analyze(x, {});
    ASSERT_FALSE(plain.pitches.empty());

    SigAnalyzerWorker an;
    Outputs out;
    const std::vector<float> none;
    for (std::size_t at = 0; at < x.size(); at += 2048) {
        an.onMicSampleData(none, false, false, false, 20, out.handler());
        an.onMicSampleData(std::span<const float>(x.data() + at, std::min<std::size_t>(2048, x.size() - at)), false,
                           false, false, 20, out.handler());
    }
    ASSERT_EQ(out.pitches.size(), plain.pitches.size());
    for (std::size_t i = 0; i < out.pitches.size(); ++i)
        EXPECT_EQ(out.pitches[i]->foundPeach->freq, plain.pitches[i].freq);
    EXPECT_EQ(out.levels.size(), 2 * plain.levels.size());  // a level object for the empty ones too
    EXPECT_EQ(an.lastSampleN(), static_cast<std::int64_t>(x.size()));
}

TEST_F(BadInput, SamplesThatAreNoNumberCountAsZero) {
    auto clean = sig::pluck(44100 * 2, 12000, 110);
    auto dirty = clean;
    const float bad[] = {kNaNf, kInff, -kInff};
    for (std::size_t i = 5000, k = 0; i < dirty.size(); i += 997, ++k) {
        dirty[i] = bad[k % 3];
        clean[i] = 0;
    }
    const auto a = AnalysisRun::analyze(clean, {});
    const auto b = AnalysisRun::analyze(dirty, {});
    ASSERT_FALSE(a.pitches.empty());
    ASSERT_EQ(a.pitches.size(), b.pitches.size());
    for (std::size_t i = 0; i < a.pitches.size(); ++i) EXPECT_EQ(a.pitches[i].freq, b.pitches[i].freq);
    for (const auto& l : b.levels) {
        EXPECT_FALSE(std::isnan(l.level.DB));
        EXPECT_TRUE(std::isfinite(l.level.med) && std::isfinite(l.level.max) && std::isfinite(l.level.medCV));
    }
}

TEST_F(BadInput, AReferenceAboveTheSearchRangeGivesNoResult) {
    // The coarse estimate finds 1,500 Hz; the refinement cannot search that high (0 Hz).
    const auto x = sig::pluck(44100 * 2, 12000, 1500, 0.5, 1.5, 1);
    SigAnalyzerWorker probe;
    ASSERT_GT(feedUntilOnset(probe, x, 2048, 20), 0);
    EXPECT_NEAR(probe.refFreq(), 1500, 40);
    const auto run = AnalysisRun::analyze(x, {});
    EXPECT_TRUE(run.pitches.empty());
    EXPECT_FALSE(run.levels.empty());
}

#if TUNER_HAVE_STORAGE
TEST(AnalyzerRecords, RegisteredForSerialisationWhenTheAnalyzerIsMade) {
    const SigAnalyzerWorker an;
    for (const char* alias : {"core.model::PeachRes", "core.model::PeachEvent", "core.model::PeachVO",
                              "core.model::SignalEvent", "core::CycleVector"})
        EXPECT_TRUE(rt::isClassAliasRegistered(alias)) << alias;
}
#endif

TEST(AnalyzerBytes, ReadsWholeFloatSamplesFromBytes) {
    const auto x = sig::pluck(44100, 12000, 110);
    std::vector<std::uint8_t> bytes(x.size() * 4 + 3);  // a torn last sample is ignored
    std::memcpy(bytes.data(), x.data(), x.size() * 4);
    SigAnalyzerWorker fromBytes, fromFloats;
    fromBytes.onMicSampleData(std::span<const std::uint8_t>(bytes));
    fromFloats.onMicSampleData(std::span<const float>(x));
    EXPECT_EQ(fromBytes.lastSampleN(), static_cast<std::int64_t>(x.size()));
    EXPECT_EQ(fromBytes.curDB(), fromFloats.curDB());
}

TEST_F(AnalyzerFixture, SimpleAnalysisEstimatesOnceMoreThan8192SamplesArrived) {
    const auto tone = sig::sines(12288, {{110, 0.5}});
    const std::vector<float> x(tone.begin(), tone.end());
    SigAnalyzerWorker an;
    int sent = 0;
    const auto count = [&](const std::any&) { ++sent; };
    EXPECT_FALSE(an.onMicSampleData2(std::span<const float>(x.data(), 8192), count));
    const auto res = an.onMicSampleData2(std::span<const float>(x.data() + 8192, 4096), count);
    ASSERT_TRUE(res);
    EXPECT_NEAR(res->foundPeach->freq, 110, 2);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(an.lastSampleN(), 12288);
}

// The lowest strings of the shipped bass and banjo tunings, plucked.
TEST_F(AnalyzerFixture, LowStringsAreDetected) {
    struct String {
        const char* note;
        double freq;
    };
    const String strings[] = {{"B0", 30.868}, {"C1", 32.703}, {"D1", 36.708}, {"D#1", 38.891}};
    for (const auto& s : strings) {
        const auto x = sig::pluck(44100 * 3, 12000, s.freq);
        for (bool bass : {true, false}) {
            const auto run = AnalysisRun::analyze(x, {2048, 20, bass});
            ASSERT_FALSE(run.pitches.empty()) << s.note << (bass ? " bass" : " plain");
            // The bass path tracks the whole note; the plain path's short window gets the
            // first onset right.
            const std::size_t checked = bass ? run.pitches.size() : 1;
            for (std::size_t i = 0; i < checked; ++i) {
                const double f = run.pitches[i].freq;
                EXPECT_NEAR(1200 * std::log2(f / s.freq), 0, 2) << s.note << " at " << run.pitches[i].endSample;
                const auto n = NoteDetector::findNote(f);
                ASSERT_TRUE(n);
                EXPECT_EQ(NoteDict::instance().getNoteNamePath(n->note()), s.note);
            }
        }
    }
}

// A sampled B0 whose spectrum at the onset peaks just below 27.5 Hz: the window still holds
// older ring content, which smears the 30.9 Hz partial down to bin 5 of the coarse
// transform. The floor must leave that bin in reach.
TEST_F(AnalyzerFixture, SampledLowBIsDetectedOnBothPaths) {
    const auto wav = rt::readWavFile(std::string(TUNER_SOURCE_DIR) + "/tests/fixtures/bass-b0-pluck.wav");
    ASSERT_TRUE(wav.error.empty()) << wav.error;
    const auto mono = rt::toMono44100(wav.audio);
    for (bool bass : {false, true}) {
        const auto run = AnalysisRun::analyze(mono, {2048, 20, bass});
        ASSERT_FALSE(run.pitches.empty()) << (bass ? "bass" : "plain");
        const auto n = NoteDetector::findNote(run.pitches[0].freq);
        ASSERT_TRUE(n);
        EXPECT_EQ(NoteDict::instance().getNoteNamePath(n->note()), "B0");
    }
}

// Sampled steel-string guitar (made by bench/detection/make_fixtures.sh). A ringing E2 swells
// again 0.8 s after its attack: the envelope sees an onset there, and its coarse estimate
// lands on the second partial, E3, once the fundamental has faded; the reading must stay E2.
// A softer E3 plucked while E2 still rings must switch the reading. The sample's upper
// partials run sharp in the first tenths of a second, and the first reading must not follow
// them (it read 12 to 14 cents sharp).
TEST_F(AnalyzerFixture, ARingingNoteOutlastsASwellAndANewPluckSwitchesIt) {
    struct Case {
        const char* file;
        double changeSec;  // results from here on belong to the later note
        const char* first;
        const char* later;
    };
    const Case cases[] = {{"guitar-e2-swell.wav", 1.0, "E2", "E2"}, {"guitar-e2-then-e3.wav", 1.35, "E2", "E3"}};
    for (const Case& c : cases) {
        const auto wav = rt::readWavFile(std::string(TUNER_SOURCE_DIR) + "/tests/fixtures/" + c.file);
        ASSERT_TRUE(wav.error.empty()) << c.file << ": " << wav.error;
        const auto run = AnalysisRun::analyze(rt::toMono44100(wav.audio), {2048, 20, false});
        ASSERT_FALSE(run.pitches.empty()) << c.file;
        EXPECT_NEAR(1200 * std::log2(run.pitches[0].freq / 82.4069), 0, 5) << c.file << ": first reading";
        int later = 0;
        for (const auto& p : run.pitches) {
            const double sec = p.endSample / 44100.0;
            const auto n = NoteDetector::findNote(p.freq);
            ASSERT_TRUE(n) << c.file << " at " << sec;
            EXPECT_EQ(NoteDict::instance().getNoteNamePath(n->note()), sec < c.changeSec ? c.first : c.later)
                << c.file << " at " << sec << " s: " << p.freq << " Hz";
            later += sec >= c.changeSec;
        }
        // The hold of the first onset ends before changeSec: later results need the new onset.
        EXPECT_GE(later, 3) << c.file;
    }
}

// Every string of every tuning the instrument lists offer, at the reference pitch the
// settings allow at either end, on both paths.
TEST_F(AnalyzerFixture, EveryShippedStringIsDetected) {
    std::set<unsigned> notes;
    for (const auto& inst : std::vector<std::shared_ptr<BaseInstrument>>{
             std::make_shared<InstrumentGuitar6>(), std::make_shared<InstrumentBassGuitar4>(),
             std::make_shared<InstrumentBanjo4>()})
        for (const auto& t : inst->tunningSettings)
            for (const Note* n : t->notes) notes.insert(n->i());
    ASSERT_GT(notes.size(), 20u);
    const auto& table = NoteDict::instance().noteDict();
    for (double ref : {415.0, 465.0}) {
        for (unsigned i : notes) {
            const double f = table[i].freq() * ref / 440;
            const auto x = sig::pluck(44100, 12000, f);
            for (bool bass : {true, false}) {
                const auto run = AnalysisRun::analyze(x, {2048, 20, bass});
                const std::string what = NoteDict::instance().getNoteNamePath(table[i]) + " at A4=" +
                                         std::to_string(ref) + (bass ? " bass" : " plain");
                ASSERT_FALSE(run.pitches.empty()) << what;
                EXPECT_NEAR(1200 * std::log2(run.pitches[0].freq / f), 0, 5) << what;
                const auto found = NoteDetector::findNote(run.pitches[0].freq, ref / 440);
                ASSERT_TRUE(found) << what;
                EXPECT_TRUE(found->note().equal(table[i])) << what;
            }
        }
    }
}

TEST(CycleVector, RingOrderAndMaxima) {
    CycleVector v(4);
    EXPECT_THROW(
        {
            try {
                v.getMaxPos();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Vector is empty");
                throw;
            }
        },
        std::runtime_error);
    for (int i = 0; i < 6; ++i) v.addValue(i == 4 ? 9 : -i, 100 + i);  // 9 lands in the first slot
    EXPECT_EQ(v.currSize(), 4);
    EXPECT_EQ(v.getSnapShot(), (std::vector<double>{-2, -3, 9, -5}));
    EXPECT_EQ(v.getIndex(0), 102);
    EXPECT_EQ(v.getMaxPos(), 2);
    EXPECT_EQ(v.getMaxPos(true), 2);
    EXPECT_EQ(v.getValue(6), 9);  // wraps
    CycleVector neg(3);
    for (double x : {-1.0, -2.0, -1.0}) neg.addValue(x);
    EXPECT_EQ(neg.getMax(), 0);
    EXPECT_EQ(neg.getMax(true), 2);
    EXPECT_EQ(neg.getMaxPos(true), 1);
    EXPECT_EQ(neg.getMaxPos(false), 0);  // oldest of the equal maxima
    EXPECT_DOUBLE_EQ(neg.getMed(true), 4.0 / 3);
}

// Adding a run at once keeps the ring as adding its values one by one would: runs shorter
// than the ring, ones that fill it exactly, and ones that overwrite it more than once.
TEST(CycleVector, AddValuesMatchesOneByOne) {
    for (const std::vector<int>& runs : std::vector<std::vector<int>>{{0, 1, 2}, {3, 1, 4}, {5}, {2, 9, 1}, {4, 4, 13}}) {
        CycleVector bulk(4), replay(4);
        double next = 0.5;
        for (int len : runs) {
            std::vector<double> run;
            for (int i = 0; i < len; ++i) run.push_back(next += (i % 3 == 1 ? -2.75 : 1.25));
            bulk.addValues(run);
            for (double x : run) replay.addValue(x);
        }
        const std::string what = ::testing::PrintToString(runs);
        EXPECT_EQ(bulk.getSnapShot(), replay.getSnapShot()) << what;
        EXPECT_EQ(bulk.toString(), replay.toString()) << what;
        EXPECT_EQ(bulk.getMed(true), replay.getMed(true)) << what;
        EXPECT_EQ(bulk.getMax(false), replay.getMax(false)) << what;
        if (replay.currSize() > 0) {
            EXPECT_EQ(bulk.getMaxPos(true), replay.getMaxPos(true)) << what;
        }
        bulk.addValue(42);
        replay.addValue(42);
        EXPECT_EQ(bulk.getSnapShot(), replay.getSnapShot()) << what << " then one more";
    }
}

TEST(ZeroCross, CountsSignChanges) {
    std::vector<double> alt(10);
    for (int i = 0; i < 10; ++i) alt[i] = i % 2 ? -1 : 1;
    EXPECT_EQ(ZeroCross().zcr(alt, -1, 10), 0);
    EXPECT_DOUBLE_EQ(ZeroCross().zcr(alt, 0, 10), 0.45);
}

}  // namespace
