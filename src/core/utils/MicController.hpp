// The app's single microphone and analysis service: asks for the microphone permission,
// opens the default microphone at 44,100 Hz, lets the screens switch capture on and off,
// hands every block with the current analysis switches to the block analyzer, and
// dispatches what comes back on itself: pitch results as "PEACH_FOUND" (PeachEvent), the
// per-block level object as "MicControllerANALYZER_DATA" (ObjectNativeEvent).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SigAnalyzerWorker.hpp"
#include "core/utils/SAConstants.hpp"
#include "runtime/core/EventDispatcher.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/mic/Microphone.hpp"
#include "runtime/worker/Worker.hpp"

class MicController : public rt::EventDispatcher {
public:
    inline static const double SAMPLE_RATE = SAConstants::SAMPLE_RATE;
    inline static const std::string SAMPLE_RECORDED = "MicControllerSAMPLE_RECORDED";
    inline static const std::string ANALYZER_DATA = "MicControllerANALYZER_DATA";
    inline static unsigned N = 8192;
    // The module of the analyzer's background worker, in the application folder.
    inline static const std::string WORKER_MODULE = "assets/workerModule.dat";

    // The single instance, created on first access.
    static MicController& inst();
    // Drops the instance so the next inst() builds a fresh one (tests).
    static void resetForTests();

    ~MicController() override;

    // Asks for permission and opens the microphone. With permission already granted and a
    // success callback, opens at once and calls it; otherwise requests permission and, on
    // the plain grant, opens the microphone 100 ms later and calls the success callback.
    // Any other answer calls the failure callback, and so does a grant when no microphone
    // can be opened (m_mic() stays empty then, telling the two apart; stderr says why).
    void grantPermission(std::function<void()> success = {}, std::function<void()> failed = {});
    // Granted, or granted only while the app is in use.
    bool micGranted() const;

    // Attaches (true) or detaches (false) the block listener. Does nothing before a grant,
    // without an open microphone, or when the flag already has that value.
    void setEnabled(bool enable);
    bool enabled() const { return _m_enabled; }

    // The tuner's lock flag while a reference tone plays; only stored here.
    void setLock(bool value) { _lockSetted = value; }
    bool lockSetted() const { return _lockSetted; }
    void setLockSetted(bool value) { _lockSetted = value; }

    // Level gate in dB handed to the analyzer with every block.
    double minDB() const { return _minDB; }
    void setMinDB(double value) { _minDB = value; }
    bool recordNoise() const { return _recordNoise; }
    void setRecordNoise(bool value) { _recordNoise = value; }
    bool noiseCancel() const { return _noiseCancel; }
    void setNoiseCancel(bool value) { _noiseCancel = value; }

    // Switches the bass optimisation; takes effect with the next block.
    void changeDownsample(bool downsample);

    // Creates the analyzer once; with SKIP_WORKER off, starts its background worker
    // 1000 ms later instead.
    void init();

    const std::shared_ptr<rt::Microphone>& m_mic() const { return _m_mic; }
    // The analyzer, none before init() (inspection).
    SigAnalyzerWorker* workerDirect() const { return _workerDirect.get(); }
    // The analyzer's background worker, none unless the worker road started one.
    rt::Worker* worker() const { return _workers.empty() ? nullptr : _workers.front().get(); }
    // A worker was started and has not yet reported that it runs.
    bool waitForWorker() const { return m_waitForWorker; }
    bool initialized() const { return m_initialized; }

private:
    MicController();
    void initMic();
    void onPermissionStatus(const std::string& status);
    void onEnableTimeout();
    void onSampleData(rt::Event& e);
    void onAnalyzerOutput(const std::any& out);
    void startWorker();
    void onWorkerState();
    void onWorkerMessages();
    void attachBlockListener();
    void detachBlockListener();

    std::shared_ptr<rt::Microphone> _m_mic;
    std::unique_ptr<SigAnalyzerWorker> _workerDirect;
    std::vector<std::shared_ptr<rt::Worker>> _workers;
    bool m_waitForWorker = false;
    bool m_initialized = false;
    bool _recordNoise = false;
    bool _noiseCancel = false;
    double _minDB = 0;
    bool _lockSetted = false;
    std::function<void()> _successGranted;
    std::function<void()> _failedGranted;
    rt::TimerId _enableTimeout = 0;
    bool _m_enabled = false;

    rt::ListenerId blockListener_ = 0;
    rt::ListenerId permissionListener_ = 0;
    rt::ListenerId workerStateListener_ = 0;
    rt::ListenerId workerOutputListener_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
