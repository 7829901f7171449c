// The microphone controller's worker road (SKIP_WORKER off, which no build does): the
// analyzer runs in a background worker on its own thread, blocks go to it as AMF3
// messages and its results come back the same way. The same recording through both roads
// must give the same events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "controllers/MyUpdater.hpp"
#include "core/model/PeachEvent.hpp"
#include "core/utils/MicController.hpp"
#include "runtime/media/WavDecoder.hpp"
#include "runtime/mic/PermissionManager.hpp"
#include "runtime/storage/Folders.hpp"

namespace {

const std::filesystem::path kRecording = TUNER_SOURCE_DIR "/tests/fixtures/guitar-e2-then-e3.wav";
constexpr std::size_t kBlock = 2048;

// What a road dispatched, in order.
struct Heard {
    std::vector<AnalyzerLevel> levels;
    std::vector<PeachRes> pitches;
    std::string order;  // L for a level object, P for a pitch result
};

void expectSame(const Heard& a, const Heard& b) {
    ASSERT_EQ(a.levels.size(), b.levels.size());
    for (std::size_t i = 0; i < a.levels.size(); ++i) {
        const AnalyzerLevel &x = a.levels[i], &y = b.levels[i];
        ASSERT_TRUE(x.minVolume == y.minVolume && x.medCV == y.medCV && x.med == y.med && x.max == y.max &&
                    x.DB == y.DB)
            << "level " << i;
    }
    ASSERT_EQ(a.pitches.size(), b.pitches.size());
    for (std::size_t i = 0; i < a.pitches.size(); ++i) {
        const PeachRes &x = a.pitches[i], &y = b.pitches[i];
        ASSERT_TRUE(x.foundPeach && y.foundPeach) << i;
        EXPECT_EQ(x.foundPeach->freq, y.foundPeach->freq) << i;
        EXPECT_EQ(x.foundPeach->i, y.foundPeach->i) << i;
        EXPECT_EQ(x.foundPeach->mag, y.foundPeach->mag) << i;
        EXPECT_EQ(x.maxMag, y.maxMag) << i;
        EXPECT_FALSE(x.magnitudes || y.magnitudes) << i;
    }
    EXPECT_EQ(a.order, b.order);
}

class MicControllerWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh();
        MyUpdater::inst().resetForTests();
        MyUpdater::inst().start(&stage);
        frames = rt::Loop::main().addFrameCallback([this] { stage.dispatchEvent(MyUpdater::ENTER_FRAME); });
    }
    void TearDown() override {
        fresh();
        SAConstants::SKIP_WORKER = true;
        rt::Loop::main().removeFrameCallback(frames);
        MyUpdater::inst().resetForTests();
        rt::Folders::setAppDir(TUNER_SOURCE_DIR);
    }
    static void fresh() {
        MicController::resetForTests();
        rt::Microphone::resetAll();
        rt::PermissionManager::microphone().reset();
        SAConstants::DOWNSAMPLE = false;
    }
    static void run(double ms) { rt::Loop::main().runFor(ms); }
    // Until the worker has answered every block it was sent, and the answers are out.
    static void settle(MicController& mc) {
        ASSERT_TRUE(mc.worker());
        mc.worker()->input().waitUntilDrained();
        run(0);
    }
    static void listen(MicController& mc, Heard& heard) {
        mc.addEventListener(MicController::ANALYZER_DATA, [&heard](rt::Event& e) {
            const auto* l = rt::eventData<AnalyzerLevel>(e);
            ASSERT_TRUE(l);
            heard.levels.push_back(*l);
            heard.order += 'L';
        });
        mc.addEventListener(PeachEvent::PEACH_FOUND, [&heard](rt::Event& e) {
            heard.pitches.push_back(*static_cast<PeachEvent&>(e).peachRes());
            heard.order += 'P';
        });
    }

    rt::EventDispatcher stage;  // stands in for the stage's frames, which drive MyUpdater
    rt::TimerId frames = 0;
};

TEST_F(MicControllerWorkerTest, TheSameRecordingGivesTheSameEventsOnBothRoads) {
    Heard heard[2];
    for (bool direct : {true, false}) {
        fresh();
        SAConstants::SKIP_WORKER = direct;
        ASSERT_EQ(rt::Microphone::useFile(kRecording), "");
        MicController& mc = MicController::inst();
        listen(mc, heard[direct]);
        mc.setMinDB(20);
        mc.grantPermission([] {});
        run(1100);  // the worker road starts its worker 1000 ms after the microphone opened
        if (!direct) {
            settle(mc);
            EXPECT_FALSE(mc.waitForWorker());
            EXPECT_FALSE(mc.workerDirect());
        }
        mc.setEnabled(true);  // the recording starts from its beginning now
        run(3000);
        if (!direct) settle(mc);
    }
    EXPECT_EQ(heard[1].levels.size(), 3000 * 44100 / 1000 / kBlock);
    EXPECT_GE(heard[1].pitches.size(), 4u) << "both notes are tracked";
    expectSame(heard[0], heard[1]);
}

TEST_F(MicControllerWorkerTest, BlocksAreDroppedOnlyWhileTheWorkerStarts) {
    SAConstants::SKIP_WORKER = false;
    ASSERT_EQ(rt::Microphone::useFile(kRecording), "");
    MicController& mc = MicController::inst();
    Heard heard;
    listen(mc, heard);
    mc.setMinDB(20);
    // The noise switches stay on the loop's side: the worker gets them off.
    mc.setRecordNoise(true);
    mc.setNoiseCancel(true);
    std::size_t blocks = 0;
    mc.grantPermission([&] {
        mc.setEnabled(true);  // before the worker starts
        mc.m_mic()->addEventListener(rt::mic::SampleDataEvent::SAMPLE_DATA, [&](rt::Event&) { ++blocks; });
    });
    run(1100);
    EXPECT_TRUE(mc.worker());
    settle(mc);
    EXPECT_FALSE(mc.waitForWorker());
    EXPECT_TRUE(mc.enabled());
    const std::size_t dropped = blocks - heard.levels.size();
    EXPECT_GE(dropped, 1000 * 44100 / 1000 / kBlock) << "the second before the worker starts";
    run(600);
    // The bass switch goes with the next block; the worker's analyzer has a switch of its
    // own, so it sees the change and starts its ring afresh.
    const std::size_t bassFrom = blocks;
    mc.changeDownsample(true);
    run(1400);
    settle(mc);
    EXPECT_EQ(blocks - heard.levels.size(), dropped) << "none once the worker runs";
    ASSERT_FALSE(heard.pitches.empty());
    for (const AnalyzerLevel& l : heard.levels) ASSERT_EQ(l.minVolume, 0.0029);

    // What the worker heard is what an analyzer of its own hears from the first block it
    // was sent: every block from then on arrived, in order.
    const std::size_t sent = heard.levels.size();
    MicController::resetForTests();
    SAConstants::DOWNSAMPLE = false;
    const std::vector<float> mono = rt::toMono44100(rt::readWavFile(kRecording).audio);
    std::vector<float> rest((dropped + sent) * kBlock, 0.0f);
    std::copy_n(mono.begin(), std::min(mono.size(), rest.size()), rest.begin());
    SigAnalyzerWorker analyzer;
    Heard direct;
    for (std::size_t b = dropped; b < dropped + sent; ++b)
        analyzer.onMicSampleData(std::span<const float>(rest.data() + b * kBlock, kBlock), b >= bassFrom, false, false, 20,
                                 [&](const std::any& out) {
                                     if (const auto* l = std::any_cast<AnalyzerLevel>(&out)) {
                                         direct.levels.push_back(*l);
                                         direct.order += 'L';
                                     } else if (const auto* r = std::any_cast<std::shared_ptr<const PeachRes>>(&out)) {
                                         direct.pitches.push_back(**r);
                                         direct.order += 'P';
                                     }
                                 });
    expectSame(direct, heard);
}

TEST_F(MicControllerWorkerTest, NoModuleNoWorkerInOneLine) {
    rt::Worker::registerEntry("echo", [](rt::MessageChannel&, rt::MessageChannel&) {});
    const std::filesystem::path dir = TUNER_TEST_OUTPUT_DIR "/mic/worker-app";
    struct Case {
        const char* module;  // none: no file
        const char* reason;
    };
    for (const Case& c : {Case{nullptr, "missing or unreadable"}, Case{"MZ\x90", "not a worker module"},
                          Case{R"({"workerModule": 1, "entry": "echo"})", "it runs \"echo\", not the analyzer"}}) {
        fresh();
        SAConstants::SKIP_WORKER = false;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "assets");
        if (c.module) std::ofstream(dir / MicController::WORKER_MODULE) << c.module;
        rt::Folders::setAppDir(dir);
        MicController& mc = MicController::inst();
        Heard heard;
        listen(mc, heard);
        mc.grantPermission([&] { mc.setEnabled(true); });
        testing::internal::CaptureStderr();
        run(1100);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "tuner: no analysis worker: " + (dir / MicController::WORKER_MODULE).string() + ": " +
                           c.reason + "\n");
        EXPECT_FALSE(mc.worker()) << c.reason;
        EXPECT_FALSE(mc.waitForWorker()) << c.reason;
        run(1000);
        EXPECT_TRUE(heard.levels.empty()) << c.reason;
    }
}

}  // namespace
