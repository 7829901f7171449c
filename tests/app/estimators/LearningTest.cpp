// The tone-learning experiment on the virtual clock and its perceptron.
#include <gtest/gtest.h>

#include "Checks.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/MainFacade.hpp"
#include "core/learning/LController.hpp"
#include "core/model/PeachVO.hpp"
#include "core/mvc/ObjectEvent.hpp"
#include "core/utils/algs/PeachDetector.hpp"
#include "runtime/audio/AudioOutput.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/storage/Folders.hpp"

namespace fs = std::filesystem;

namespace {

// Pattern k pairs inputs[k] with outputs[k]. Two inputs and one output fit the {2, 4, 1} networks
// used below.
const rt::TrainingSet kXor{{{0, 0}, {0, 1}, {1, 0}, {1, 1}}, {{0}, {1}, {1}, {0}}};

// Only the rate policy differs from the defaults, so the target of 1e-6 and the limit of 2000
// iterations expected below come from TrainingOptions itself. Changing those defaults breaks these
// tests.
rt::TrainingOptions experimentOptions() {
    rt::TrainingOptions o;
    o.ratePolicy = rt::TrainingOptions::RatePolicy::Exponential;
    return o;
}

// Networks built from the same layers and seed must stay equal bit for bit, so the weights, the
// iteration count and the error are compared exactly, without a tolerance.
TEST(Perceptron, XorWithAFixedSeedReachesItsTargetOrTheLimit) {
    rt::Perceptron a({2, 4, 1}, 7), b({2, 4, 1}, 7);
    EXPECT_EQ(a.weights(), b.weights());
    EXPECT_NE(a.weights(), rt::Perceptron({2, 4, 1}, 8).weights());
    for (double w : a.weights()) EXPECT_LE(std::abs(w), 0.1);

    std::vector<int> logged;
    // Only a gets a progress callback. Since b must end with the same result, reporting progress
    // may not influence the training.
    const rt::TrainingOutcome oa = a.train(kXor, experimentOptions(), [&](int it, double) { logged.push_back(it); });
    const rt::TrainingOutcome ob = b.train(kXor, experimentOptions());
    EXPECT_EQ(oa.iterations, ob.iterations);
    EXPECT_EQ(oa.error, ob.error);
    // Either ending is accepted, but the result must be consistent: a reached target needs a small
    // enough error, and a missed one needs every allowed iteration to be spent.
    if (oa.reachedTarget) {
        EXPECT_LE(oa.error, 1e-6);
        EXPECT_LE(oa.iterations, 2000);
    } else {
        EXPECT_EQ(oa.iterations, 2000);
    }
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.front(), 20);
    // Progress comes every 20 iterations, starting at 20 and not at 0. The integer division drops
    // an unfinished block: 2000 iterations give 100 entries, 47 would give 2.
    EXPECT_EQ(logged.size(), static_cast<std::size_t>(oa.iterations / 20));

    // A fixed rate for longer learns the function itself.
    rt::Perceptron c({2, 4, 1}, 7);
    rt::TrainingOptions longer;
    longer.maxIterations = 20000;
    longer.targetError = 0.001;
    const auto oc = c.train(kXor, longer);
    ASSERT_TRUE(oc.reachedTarget) << oc.error;
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(c.run(kXor.inputs[k])[0], kXor.outputs[k][0], 0.1) << k;
}

TEST(Perceptron, JsonRoundTripAndChecks) {
    rt::Perceptron net({2, 4, 1}, 3);
    net.train(kXor, experimentOptions());
    const nlohmann::json j = net.toJson();
    EXPECT_EQ(j["layers"], nlohmann::json({2, 4, 1}));
    EXPECT_EQ(j["weights"].size(), 17u);  // (2 + 1) x 4 + (4 + 1) x 1
    // The detour through text shows that the weights survive being written as decimals, because
    // the outputs below must match exactly.
    rt::Perceptron back = rt::Perceptron::fromJson(nlohmann::json::parse(j.dump()));
    for (const auto& in : kXor.inputs) EXPECT_EQ(back.run(in), net.run(in));

    // Replaces one key in a copy of the valid document, so each case has a single fault and j
    // stays usable for the next one.
    const auto with = [&](const char* key, nlohmann::json v) {
        nlohmann::json c = j;
        c[key] = std::move(v);
        return c;
    };
    // Each case has to pass the checks before its own. Three layers of 4000 respect the 4096-node
    // limit yet need 2 x 4001 x 4000 = 32,008,000 weights, and the 17 strings have the right
    // count, so only their type can be refused.
    const std::vector<std::pair<nlohmann::json, std::string>> bad{
        {nlohmann::json::array(), "a network must be a JSON object"},
        {with("layers", "2-4-1"), "\"layers\" must be a list of node counts"},
        {with("layers", {2}), "a network needs 2 to 16 layers"},
        {with("layers", {2, 0, 1}), "every layer needs 1 to 4096 nodes"},
        {with("layers", {2, -4, 1}), "every layer needs 1 to 4096 nodes"},
        {with("layers", {4000, 4000, 4000}), "a network may have at most 1000000 connections"},
        {with("activation", "tanh"), "\"activation\" must be \"sigmoid\""},
        {with("steepness", 1), "\"steepness\" must be 0.5"},
        {with("weights", {1, 2}), "\"weights\" must hold 17 numbers for these layers"},
        {with("weights", nlohmann::json(std::vector<nlohmann::json>(17, "x"))), "weight 0 is not a finite number"},
    };
    for (const auto& c : bad) expectInvalid([&] { rt::Perceptron::fromJson(c.first); }, c.second);

    expectInvalid([&] { net.run(std::vector<double>{1, 2, 3, 4, 5}); }, "the network takes 2 inputs, not 5");
    expectInvalid([&] { net.train({{{1}}, {{1}}}, {}); }, "training pattern 0 does not fit the network");
}

TEST(ToneLearning, FixInput) {
    // Short lists grow to hold the sum at index 3 and the mean at index 4.
    const auto three = LController::fixInput({0.1, 0.2, 0.3});
    ASSERT_EQ(three.size(), 5u);
    EXPECT_EQ(std::vector<double>(three.begin(), three.begin() + 3), (std::vector<double>{0.1, 0.2, 0.3}));
    EXPECT_DOUBLE_EQ(three[3], 0.6);
    EXPECT_DOUBLE_EQ(three[4], 0.2);
    // Values are rounded to four decimals, so 0.12345 becomes 0.1235, and the sum of a single
    // value is that same number.
    const auto one = LController::fixInput({0.12345});
    ASSERT_EQ(one.size(), 5u);
    EXPECT_DOUBLE_EQ(one[0], 0.1235);
    EXPECT_DOUBLE_EQ(one[3], 0.1235);
    // An empty list has no mean to divide out; it must give five zeros, and a NaN would fail this
    // comparison.
    EXPECT_EQ(LController::fixInput({}), (std::vector<double>(5, 0.0)));
    // More than 10 % off `out`: the first three become out; the sum stays the measured one.
    const auto off = LController::fixInput({0.2, 0.2, 0.3}, 0.2);
    // 0.3 is 50 % away from 0.2 and is replaced, while the sum remains 0.2 + 0.2 + 0.3 = 0.7 and
    // not 0.6. In the next case 0.21 is only 5 % away and is kept.
    EXPECT_EQ(std::vector<double>(off.begin(), off.begin() + 3), (std::vector<double>{0.2, 0.2, 0.2}));
    EXPECT_DOUBLE_EQ(off[3], 0.7);
    const auto near = LController::fixInput({0.2, 0.2, 0.21}, 0.2);
    EXPECT_DOUBLE_EQ(near[2], 0.21);
}

// Gives each test its own folders and resets the process-wide controller and audio output before
// and after it, so that no test depends on what another left behind.
class Experiment : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(TUNER_TEST_OUTPUT_DIR) / ("tonelearn-" + std::string(::testing::UnitTest::GetInstance()
                                                                                   ->current_test_info()
                                                                                   ->name()));
        // Files from an earlier run must go first: a leftover trainData.json in the app folder
        // would make the controller learn from it instead of sweeping.
        fs::remove_all(root);
        fs::create_directories(root / "app");
        fs::create_directories(root / "storage");
        // Separate app and storage folders let the tests tell files that were supplied from files
        // the controller wrote.
        rt::Folders::setAppDir(root / "app");
        rt::Folders::setStorageDir(root / "storage");
        rt::AudioOutput::instance().reset();
        LController::reset();
        // The lambda keeps a pointer to this fixture, so the controller must not log through it
        // once the fixture is gone. TearDown resets the controller while the fixture still exists.
        LController::inst().log = [this](const std::string& s) { logged.push_back(s); };
    }
    void TearDown() override {
        LController::reset();
        rt::AudioOutput::instance().reset();
        MainFacade::resetForTests();
    }
    // Sends the data as the detector's notification instead of calling the controller, so the
    // subscription is tested too. The payload is a std::any: lists of double and of PeachVO are
    // recorded, other types are ignored.
    static void post(std::any data) {
        ObjectEvent e(PeachDetector::ON_PEACHES_FOUND, std::move(data));
        MainFacade::instance().sendNotification(e);
    }
    fs::path root;
    std::vector<std::string> logged;
};

TEST_F(Experiment, SweepTimingsRecordingAndFiles) {
    LController& c = LController::inst();
    // Must be set before initialize() starts the sweep. Starting near the top leaves four steps of
    // 2.5 s, 10 s in all.
    c.sweepFrequency = 598;  // the last four steps: 598.5, 599, 599.5, 600
    c.initialize();
    ASSERT_TRUE(c.sound);
    auto& loop = rt::Loop::main();
    // The frequency is an int because the generator gets the whole part: 598.5 plays as 598 and
    // 599.5 as 599. It changes when a tone starts, so 598 still stands in the silence at 2501 ms.
    struct Step {
        double atMs;
        int freq;
        double volume;
    };
    // 1 s of silence, then 1.5 s of the whole frequency at 0.5, each step.
    const std::vector<Step> steps{{500, 40, 0},     {1001, 598, 0.5}, {2499, 598, 0.5}, {2501, 598, 0},
                                  {3501, 599, 0.5}, {6001, 599, 0.5}, {8501, 600, 0.5}, {9999, 600, 0.5}};
    for (const Step& s : steps) {
        // runFor takes a duration, so the current time is subtracted from the absolute one. The
        // steps must therefore be in ascending order.
        loop.runFor(s.atMs - loop.nowMsExact());
        EXPECT_EQ(c.generator.frequency(), s.freq) << s.atMs;
        EXPECT_EQ(c.generator.volume, s.volume) << s.atMs;
        // The peaks are posted while 598 sounds, which makes the expected output 598 / 1000 =
        // 0.598. The second list has only two peaks and is padded with a zero to three inputs.
        if (s.atMs == 1001) {
            post(std::vector<double>{598, 601, 1196});
            post(std::vector<PeachVO>{PeachVO(0, 598), PeachVO(0, 1196)});
        }
    }
    post(std::string("not peaks"));
    ASSERT_EQ(c.samples.size(), 2u);
    EXPECT_EQ(c.samples[0].output, std::vector<double>{0.598});
    EXPECT_EQ(c.samples[0].input, (std::vector<double>{0.598, 0.601, 1.196}));
    EXPECT_EQ(c.samples[1].input, (std::vector<double>{0.598, 1.196, 0}));

    // The sound: each request's 4,096 frames, left and right alike, the tone at 0.5.
    const auto& played = rt::AudioOutput::instance().played();
    ASSERT_GT(played.size(), 2u * 44100 * 3);
    float peak = 0;
    // Samples are interleaved, left at k and right at k + 1. Index 2 x 22050 below is thus the
    // left sample of frame 22050, half a second in.
    for (std::size_t k = 0; k + 1 < played.size(); k += 2) {
        ASSERT_EQ(played[k], played[k + 1]);
        peak = std::max(peak, std::abs(played[k]));
    }
    EXPECT_NEAR(peak, 0.5, 0.01);
    EXPECT_EQ(played[2 * 22050], 0.0f);  // the first second is silent

    // Finished at 10 s; learning 500 ms later writes both files to private storage.
    loop.runFor(10499 - loop.nowMsExact());
    // The two checks enclose the 500 ms delay: nothing is learned at 10,499 ms, and learning is
    // done at 10,501 ms.
    EXPECT_FALSE(c.learned);
    loop.runFor(2);
    ASSERT_TRUE(c.learned);
    ASSERT_TRUE(c.training);
    EXPECT_TRUE(c.training->reachedTarget || c.training->iterations == 2000);
    EXPECT_FALSE(fs::exists(root / "app" / "trainData.json"));
    const auto text = rt::readTextFile(root / "storage" / "trainData.json");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\n        [\n            0.598"), std::string::npos) << *text;  // 4-space indent
    EXPECT_EQ(nlohmann::json::parse(*text), nlohmann::json::parse(R"([[[0.598,0.601,1.196],[0.598]],
                                                                       [[0.598,1.196,0.0],[0.598]]])"));
    const auto net = rt::readJsonFile(root / "storage" / "network.json");
    ASSERT_TRUE(net);
    EXPECT_EQ(rt::Perceptron::fromJson(*net).weights(), c.network->weights());
    EXPECT_TRUE(c.error.empty()) << c.error;
    EXPECT_NE(std::find(logged.begin(), logged.end(), "recorded pairs: 2, kept 2"), logged.end());

    // The sound ends once nothing more is written.
    loop.runFor(500);
    const std::size_t after = rt::AudioOutput::instance().played().size();
    loop.runFor(500);
    EXPECT_EQ(rt::AudioOutput::instance().played().size(), after);
}

TEST_F(Experiment, LearnsFromGivenDataWithoutSweeping) {
    ASSERT_TRUE(rt::writeTextFileAtomic(root / "app" / "trainData.json", "[[[0.1, 0.2, 0.3], [0.1]]]"));
    LController& c = LController::inst();
    c.initialize();
    EXPECT_FALSE(c.sound);
    // The loop has not run since initialize(), so learning from a supplied file is complete when
    // that call returns.
    EXPECT_TRUE(c.learned);
    ASSERT_TRUE(c.network);
    EXPECT_EQ(c.network->layers(), (std::vector<unsigned>{2, 4, 1}));
    EXPECT_FALSE(fs::exists(root / "storage" / "trainData.json"));  // given data is not written back
}

TEST_F(Experiment, MalformedTrainingFileStopsWithAClearError) {
    // Entries are counted from 0, so the third case has a good entry 0 and names entry 1. The
    // first case is cut off in the middle of the JSON.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"[[[0.1], [0.2]], ", "trainData.json is not valid JSON: "},
        {"{\"a\": 1}", "trainData.json must hold a list of [input, output] pairs"},
        {"[[[0.1], [0.2]], [[0.1], \"x\"]]", "trainData.json: entry 1 is not a pair of non-empty lists of numbers"},
        {"[[[], [0.2]]]", "trainData.json: entry 0 is not a pair of non-empty lists of numbers"},
    };
    for (const auto& [text, problem] : cases) {
        ASSERT_TRUE(rt::writeTextFileAtomic(root / "app" / "trainData.json", text));
        // A fresh controller for each case keeps an earlier error from satisfying the next check.
        // The log callback is then set again before initialize() reads the file.
        LController::reset();
        LController& c = LController::inst();
        c.log = [](const std::string&) {};
        c.initialize();
        // rfind from position 0 is a prefix test. It is needed because the message for invalid
        // JSON continues after the colon with further detail.
        EXPECT_EQ(c.error.rfind(problem, 0), 0u) << c.error;
        EXPECT_FALSE(c.sound);  // no sweep that would end by overwriting the file
        EXPECT_FALSE(c.learned);
        EXPECT_EQ(rt::readTextFile(root / "app" / "trainData.json"), text);
    }
}

TEST_F(Experiment, StoredNetworkIsReadAndRunOnlyOnInputOfItsSize) {
    rt::Perceptron stored({2, 4, 1}, 5);
    ASSERT_TRUE(rt::writeTextFileAtomic(root / "app" / "network.json", stored.toJson().dump()));
    LController& c = LController::inst();
    c.useNetwork = true;
    c.initialize();
    ASSERT_TRUE(c.network);
    EXPECT_EQ(c.network->weights(), stored.weights());
    EXPECT_FALSE(c.training);
    // The normalised input has five values; the network takes two.
    post(std::vector<double>{440, 441, 880});
    // The sample is recorded even though the network refuses the input, so a size mismatch sets
    // the error without losing data.
    EXPECT_EQ(c.samples.size(), 1u);
    EXPECT_EQ(c.error, "network not run: the network takes 2 inputs, not 5");

    LController::reset();
    // This is valid JSON but not a valid network, so the message is the one Perceptron::fromJson
    // gives for a single layer, prefixed with the file name.
    ASSERT_TRUE(rt::writeTextFileAtomic(root / "app" / "network.json", "{\"layers\": [2]}"));
    LController& d = LController::inst();
    d.log = [](const std::string&) {};
    d.useNetwork = true;
    d.initialize();
    EXPECT_FALSE(d.network);
    EXPECT_EQ(d.error, "network.json: a network needs 2 to 16 layers");
}

}  // namespace
