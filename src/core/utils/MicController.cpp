#include "core/utils/MicController.hpp"

#include <cstdio>

#include "controllers/MyUpdater.hpp"
#include "core/CycleVector.hpp"
#include "core/model/PeachEvent.hpp"
#include "core/mvc/ObjectNativeEvent.hpp"
#include "core/utils/AnalyzerMessages.hpp"
#include "runtime/core/Escape.hpp"
#include "runtime/mic/PermissionManager.hpp"
#include "runtime/storage/Folders.hpp"

namespace {

std::unique_ptr<MicController>& instance() {
    static std::unique_ptr<MicController> p;
    return p;
}

rt::PermissionManager& permissions() { return rt::PermissionManager::microphone(); }

// The delay between the user's grant and opening the microphone.
constexpr double kEnableDelayMs = 100;
// The worker road starts this long after init.
constexpr double kWorkerStartDelayMs = 1000;

}  // namespace

MicController& MicController::inst() {
    auto& p = instance();
    if (!p) p.reset(new MicController());
    return *p;
}

void MicController::resetForTests() { instance().reset(); }

MicController::MicController() {
    // The analysis records travel to and from a background worker by serialisation, under
    // their qualified class names.
    AnalyzerMessages::registerClassAliases();
}

MicController::~MicController() {
    *alive_ = false;
    if (_enableTimeout) rt::Loop::main().cancel(_enableTimeout);
    if (permissionListener_) permissions().removeEventListener(permissionListener_);
    detachBlockListener();
    MyUpdater::inst().removeHandler(this);
    for (const auto& w : _workers) {
        w->removeEventListener(workerStateListener_);
        w->output().removeEventListener(workerOutputListener_);
    }
    _workers.clear();  // waits for the worker's thread to end
}

bool MicController::micGranted() const {
    const std::string& s = permissions().permissionStatus();
    return s == rt::PermissionStatus::GRANTED || s == rt::PermissionStatus::ONLY_WHEN_IN_USE;
}

void MicController::grantPermission(std::function<void()> success, std::function<void()> failed) {
    _successGranted = std::move(success);
    _failedGranted = std::move(failed);
    if (micGranted()) {
        if (_successGranted) {
            initMic();
            setEnabled(enabled());
            // A copy: the callback may start another request that replaces the stored one.
            auto cb = _m_mic ? _successGranted : _failedGranted;
            if (cb) cb();
        }
        return;
    }
    if (permissionListener_) permissions().removeEventListener(permissionListener_);
    permissionListener_ =
        permissions().addEventListener(rt::PermissionEvent::PERMISSION_STATUS, [this](rt::Event& e) {
            onPermissionStatus(static_cast<rt::PermissionEvent&>(e).status());
        });
    permissions().requestPermission();
}

void MicController::onPermissionStatus(const std::string& status) {
    permissions().removeEventListener(permissionListener_);
    permissionListener_ = 0;
    if (status == rt::PermissionStatus::GRANTED) {
        if (_enableTimeout) rt::Loop::main().cancel(_enableTimeout);
        std::weak_ptr<bool> alive = alive_;
        _enableTimeout = rt::Loop::main().setTimeout(kEnableDelayMs, [this, alive] {
            if (auto a = alive.lock(); a && *a) onEnableTimeout();
        });
        return;
    }
    // Any other answer, a grant only while in use included, is a refusal. Whoever runs the
    // app is told which answer it was, as when no microphone can be opened.
    std::fprintf(stderr, "tuner: the microphone permission was refused (the answer was \"%s\"); the tuner cannot listen\n",
                 rt::escapeBytes(status).c_str());
    auto failed = std::move(_failedGranted);
    _failedGranted = nullptr;
    if (failed) failed();
}

void MicController::onEnableTimeout() {
    _enableTimeout = 0;
    initMic();
    setEnabled(enabled());
    auto success = std::move(_successGranted);
    auto failed = std::move(_failedGranted);
    _successGranted = nullptr;
    _failedGranted = nullptr;
    // Granted, but a grant without a microphone to open is no success: the screen shows
    // why it cannot listen instead of waiting for blocks that never come.
    if (_m_mic) {
        if (success) success();
    } else if (failed) {
        failed();
    }
}

void MicController::initMic() {
    // Without a microphone (or with one that fails to open) capture never runs; the grant
    // reports failure and the analyzer is still made.
    _m_mic = rt::Microphone::getMicrophone();
    if (_m_mic) {
        _m_mic->setRate(SAMPLE_RATE / 1000);
        _m_mic->setSilenceLevel(0);
    } else {
        std::fprintf(stderr, "tuner: cannot open the microphone: %s\n", rt::Microphone::lastError().c_str());
    }
    init();
}

void MicController::init() {
    if (m_initialized) return;
    m_initialized = true;
    if (SAConstants::SKIP_WORKER) {
        if (!_workerDirect) _workerDirect = std::make_unique<SigAnalyzerWorker>();
        return;
    }
    MyUpdater::inst().addHandler(this, [this] { startWorker(); }, kWorkerStartDelayMs, 1);
}

void MicController::startWorker() {
    rt::Worker::registerEntry(AnalyzerMessages::WORKER_ENTRY, &SigAnalyzerWorker::runWorker);
    const std::filesystem::path path = rt::Folders::appDir() / WORKER_MODULE;
    const auto module = rt::readFileBytes(path, rt::kAppFileMaxBytes);
    std::string error = "missing or unreadable";
    std::shared_ptr<rt::Worker> worker = module ? rt::Worker::create(*module, error) : nullptr;
    if (worker && worker->entryName() != AnalyzerMessages::WORKER_ENTRY) {
        error = "it runs \"" + worker->entryName() + "\", not the analyzer";
        worker.reset();
    }
    if (!worker) {
        // Without a worker no block is analysed; the tuner shows nothing.
        std::fprintf(stderr, "tuner: no analysis worker: %s: %s\n", path.string().c_str(), error.c_str());
        return;
    }
    _workers = {worker};
    m_waitForWorker = true;
    workerStateListener_ = worker->addEventListener(rt::Worker::WORKER_STATE, [this](rt::Event&) { onWorkerState(); });
    workerOutputListener_ = worker->output().addEventListener(rt::MessageChannel::CHANNEL_MESSAGE,
                                                              [this](rt::Event&) { onWorkerMessages(); });
    worker->start();
}

void MicController::onWorkerState() {
    if (!m_waitForWorker || !worker() || worker()->state() != rt::Worker::State::Running) return;
    m_waitForWorker = false;
    setEnabled(enabled());
}

void MicController::onWorkerMessages() {
    rt::MessageChannel& results = worker()->output();
    // Anything that is not a result (a progress report) is passed over.
    for (rt::Value m = results.receive(); !m.isUndefined(); m = results.receive())
        if (std::any out = AnalyzerMessages::outputOf(m); out.has_value()) onAnalyzerOutput(out);
}

void MicController::setEnabled(bool enable) {
    if (!micGranted() || !_m_mic || enable == _m_enabled) return;
    detachBlockListener();
    if (m_waitForWorker) {
        _m_enabled = false;
        return;
    }
    _m_enabled = enable;
    if (enable) attachBlockListener();
}

void MicController::attachBlockListener() {
    blockListener_ = _m_mic->addEventListener(rt::mic::SampleDataEvent::SAMPLE_DATA, [this](rt::Event& e) { onSampleData(e); });
}

void MicController::detachBlockListener() {
    if (blockListener_ && _m_mic) _m_mic->removeEventListener(blockListener_);
    blockListener_ = 0;
}

void MicController::changeDownsample(bool downsample) {
    if (downsample != SAConstants::DOWNSAMPLE) SAConstants::changeDownsample(downsample);
    N = 8192;
}

void MicController::onSampleData(rt::Event& e) {
    if (!_m_enabled) return;
    const auto& block = static_cast<rt::mic::SampleDataEvent&>(e);
    if (SAConstants::SKIP_WORKER) {
        if (_workerDirect)
            _workerDirect->onMicSampleData(std::span<const float>(block.samples()), SAConstants::DOWNSAMPLE,
                                           _noiseCancel, _recordNoise, _minDB,
                                           [this](const std::any& out) { onAnalyzerOutput(out); });
        return;
    }
    // Blocks are dropped until the worker runs. The noise switches stay behind: the
    // worker's analyzer is always sent them off.
    rt::Worker* w = worker();
    if (!w || m_waitForWorker || w->state() != rt::Worker::State::Running) return;
    w->input().send(AnalyzerMessages::sampleDataCommand(block.samples(), SAConstants::DOWNSAMPLE, false, false, _minDB));
}

void MicController::onAnalyzerOutput(const std::any& out) {
    if (const auto* res = std::any_cast<std::shared_ptr<const PeachRes>>(&out)) {
        PeachEvent ev(PeachEvent::PEACH_FOUND, *res);
        dispatchEvent(ev);
    } else if (const auto* res2 = std::any_cast<std::shared_ptr<PeachRes>>(&out)) {
        PeachEvent ev(PeachEvent::PEACH_FOUND, *res2);
        dispatchEvent(ev);
    } else if (out.type() == typeid(CycleVector) || out.type() == typeid(std::shared_ptr<CycleVector>)) {
        ObjectNativeEvent ev(SAMPLE_RECORDED, out);
        dispatchEvent(ev);
    } else {
        ObjectNativeEvent ev(ANALYZER_DATA, out);
        dispatchEvent(ev);
    }
}
