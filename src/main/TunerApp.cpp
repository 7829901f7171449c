#include "main/TunerApp.hpp"

#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "controllers/MyUpdater.hpp"
#include "core/MainFacade.hpp"
#include "core/model/PeachEvent.hpp"
#include "core/utils/MicController.hpp"
#include "core/utils/Utils.hpp"
#include "google/PhoneServiceSet.hpp"
#include "main/ActivityController.hpp"
#include "main/FacadeInit.hpp"
#include "main/Main.hpp"
#include "main/SyncModel.hpp"
#include "runtime/audio/AudioOutput.hpp"
#include "runtime/controls/PopUps.hpp"
#include "runtime/core/Escape.hpp"
#include "runtime/core/Files.hpp"
#include "runtime/core/Uncaught.hpp"
#include "runtime/display/Display.hpp"
#include "runtime/display/Screen.hpp"
#include "runtime/display/TouchEvent.hpp"
#include "runtime/mic/Microphone.hpp"
#include "runtime/mic/PermissionManager.hpp"
#include "runtime/platform/Platform.hpp"
#include "runtime/storage/Folders.hpp"
#include "runtime/storage/LocalObject.hpp"
#include "screeens/MainScreen.hpp"
#include "screeens/tunerScreen/TunerServices.hpp"
#include "view/ViewUtils.hpp"

namespace {

// SIGINT and SIGTERM end the run as the window's close does: the loop returns and the app
// is taken down in order, settings saved. A second one while that is under way (a hung
// device, an impatient user) ends the process at once, as the signal would by default.
std::atomic<bool> stopSignalled{false};

extern "C" void onStopSignal(int sig) {
    if (stopSignalled.exchange(true)) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    rt::Loop::requestStop();
}

}  // namespace

// Installs the handlers for the app's life and puts back the previous ones after it.
class TunerApp::StopSignals {
public:
    StopSignals() {
        stopSignalled = false;
        struct sigaction sa {};
        sa.sa_handler = onStopSignal;
        sa.sa_flags = SA_RESTART;  // a flush or a device call under way carries on
        sigemptyset(&sa.sa_mask);
        for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &sa, &_previous[i]);
    }
    ~StopSignals() {
        for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &_previous[i], nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    static constexpr int kSignals[2] = {SIGINT, SIGTERM};
    struct sigaction _previous[2]{};
};

namespace {

// The largest window of the stage's proportions that fits in most of the desktop.
std::pair<int, int> windowSize(int stageW, int stageH) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return {0, 0};
    double k = std::min({1.0, 0.92 * usable.w / stageW, 0.92 * usable.h / stageH});
    return {std::max(1, int(stageW * k)), std::max(1, int(stageH * k))};
}

}  // namespace

// Empties every process-wide holder of app state, users before what they use: the app's
// singletons (screens, controllers, services) while the loop, the devices and SDL still
// exist, then the microphone and the speakers, then the loop's leftover timers. Run when
// an app is made and when it ends, so that nothing made during a run is left for the
// static destructors, which run after SDL has quit and in no order we choose.
void TunerApp::resetProcessState() {
    MyUpdater::inst().resetForTests();
    MainFacade::resetForTests();
    SyncModel::resetForTests();
    ViewUtils::resetForTests();
    MicController::resetForTests();
    MainScreen::resetForTests();
    TunerServices::reset();
    PhoneServiceSet::resetForRestart();
    RealServices::inst() = {};
    rt::PopUpManager::setRoot({});
    rt::Platform::reset();
    rt::Microphone::resetAll();
    rt::PermissionManager::microphone().reset();
    rt::AudioOutput::instance().reset();
    rt::LocalObject::resetForTests();
    Utils::resetPlatform();
    rt::Loop::main().reset(rt::Loop::main().clock());
}

TunerApp::TunerApp(const AppOptions& options, std::function<void()> beforeStart)
    : _signals(std::make_unique<StopSignals>()), _options(options), _shotTaken(options.shots.size(), false) {
    // The signals are ours, not SDL's (which would only post a quit event).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The loop first: made before every other holder, it is destroyed after them.
    rt::Loop::main();
    resetProcessState();
    rt::Loop::main().reset(options.headless ? rt::Loop::Clock::Virtual : rt::Loop::Clock::Real);
    // A signal while the app was being made still ends the run the loop is about to start.
    if (stopSignalled) rt::Loop::requestStop();
    // Played sound is held only for tests; a recording goes to its file as it plays, so a
    // path it cannot write ends the run before it starts, like a failed screenshot.
    auto& out = rt::AudioOutput::instance();
    out.keepPlayed = false;
    // A path that names a pipe, a directory or a device is a bad value, refused before the
    // run as the options are; a file that cannot be written is found when it is written.
    std::vector<std::string> outputs;
    if (!options.record.empty()) outputs.push_back(options.record);
    for (const auto& s : options.shots) outputs.push_back(s.file);
    for (const auto& file : outputs)
        if (std::string why = rt::notAFileToWrite(file); !why.empty()) throw rt::SetupError(why);
    if (!options.record.empty()) {
        // The recording is opened (emptied) before the microphone file is read.
        std::error_code same;
        if (!options.micFile.empty() && std::filesystem::equivalent(options.record, options.micFile, same))
            throw rt::SetupError("--record " + options.record +
                                 " is the --mic-file, which it would overwrite; see --help");
        std::string err = out.recordTo(options.record);
        if (!err.empty()) {
            std::cerr << "tuner: " << err << "\n";
            _recordFailed = _finished = true;
            return;
        }
    }
    if (!options.appDir.empty()) rt::Folders::setAppDir(options.appDir);
    if (!options.storageDir.empty()) rt::Folders::setStorageDir(options.storageDir);

    rt::Platform::Kind kind = rt::Platform::Kind::Desktop;
    rt::Platform::parseKind(options.platform, kind);
    rt::Platform::present(kind);
    Utils::setPlatform(rt::Platform::runtimeVersion(), rt::Platform::osName());
    rt::Platform::setOpensURLs(!options.headless);

    if (options.noMic) {
        rt::Microphone::useNone();
    } else if (!options.micFile.empty()) {
        std::string err = rt::Microphone::useFile(options.micFile);
        // A stop signal during a long decode ends the run here, as it would a running one.
        if (rt::Loop::stopRequested()) {
            _stoppedEarly = true;
            return;
        }
        if (!err.empty()) throw rt::SetupError(err + "; see --help");
    } else if (options.headless) {
        // A headless run hears a quiet room, not whatever the machine's microphone picks
        // up: the same options give the same run.
        rt::Microphone::useGenerator([](float* out, std::size_t n, std::int64_t) { std::fill(out, out + n, 0.0f); });
    }

    rt::Screen::setDpi(options.dpi);
    rt::DisplayOptions d;
    d.stageWidth = options.stageWidth;
    d.stageHeight = options.stageHeight;
    d.showWindow = !options.headless;
    d.renderer = options.renderer;
    if (!options.headless) {
        if (rt::initVideo(false) != 0)
            throw rt::SetupError(std::string("cannot open a display (") + SDL_GetError() +
                                 "); run with --headless to use the app without one");
        // Without a display SDL falls back to drivers that show nothing; unless the user
        // chose one of them, that is no display at all.
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER"))
            throw rt::SetupError(
                "cannot open a display (no window system found); run with --headless to use the app without one");
        auto [w, h] = windowSize(options.stageWidth, options.stageHeight);
        d.windowWidth = w;
        d.windowHeight = h;
    }
    try {
        _display = std::make_unique<rt::Display>(d);
    } catch (const std::exception& e) {
        // Offscreen rendering failing is the program's fault; a window may want a display
        // the machine does not have.
        if (options.headless) throw;
        throw rt::SetupError(std::string(e.what()) + "; run with --headless to use the app without a display");
    }
    rt::Screen::setMainScreenBounds({0, 0, double(options.stageWidth), double(options.stageHeight)});
    rt::PopUpManager::setRoot(std::static_pointer_cast<rt::DisplayObjectContainer>(_display->stagePtr()));
    rt::Platform::followActivation(_display->nativeStage());
    // The phone's own service code, over stand-ins of its native services on this machine.
    if (FacadeInit::usesRealServices()) {
        PhoneServiceSet::useStandIns(_display->nativeStagePtr(), options.dpi);
        auto& real = RealServices::inst();
        real.ads = &PhoneServiceSet::adMediator;
        real.appOpen = &PhoneServiceSet::appOpen;
        real.consent = &PhoneServiceSet::consent;
        real.share = &PhoneServiceSet::share;
        MainScreen::reportScreenView = &PhoneServiceSet::reportScreenView;
    } else {
        RealServices::inst() = {};
    }

    if (beforeStart) beforeStart();
    // For whole-program checks (scripts/tour): every pitch the tuner is given, on stderr,
    // since a window run cannot be looked into from outside.
    if (const char* trace = std::getenv("TUNER_TRACE_PITCH"); trace && *trace == '1')
        MicController::inst().addEventListener(PeachEvent::PEACH_FOUND, [](rt::Event& e) {
            if (const auto& r = static_cast<PeachEvent&>(e).peachRes(); r && r->foundPeach)
                std::fprintf(stderr, "tuner: heard %.2f Hz\n", r->foundPeach->freq);
        });
    _main = Main::create(*_display);
    _display->nativeStage().addChild(_main);
    schedule();
}

TunerApp::~TunerApp() {
    finish();
    if (_main) _main->removeFromParent();
    _main.reset();
    // The screens and services hold display objects and devices: they go before the display.
    resetProcessState();
    _display.reset();
    rt::Loop::main().reset(rt::Loop::main().clock());
}

void TunerApp::tap(double x, double y, double holdMs) {
    _display->injectTouch(0, rt::TouchPhase::Began, x, y);
    std::weak_ptr<int> life = _life;
    rt::Loop::main().setTimeout(holdMs, [this, life, x, y] {
        if (!life.expired()) _display->injectTouch(0, rt::TouchPhase::Ended, x, y);
    });
}

void TunerApp::key(int code) {
    _display->injectKey(code, true);
    _display->injectKey(code, false);
}

void TunerApp::schedule() {
    auto& loop = rt::Loop::main();
    std::weak_ptr<int> life = _life;
    for (const auto& t : _options.taps)
        loop.setTimeout(t.ms, [this, life, t] {
            if (!life.expired()) tap(t.x, t.y);
        });
    for (const auto& k : _options.keys)
        loop.setTimeout(k.ms, [this, life, k] {
            if (!life.expired()) key(k.code);
        });
    for (std::size_t i = 0; i < _options.shots.size(); ++i)
        loop.setTimeout(_options.shots[i].ms, [this, life, i, s = _options.shots[i]] {
            if (life.expired()) return;
            _shotTaken[i] = true;
            std::string why;
            if (!_display->saveScreenshot(s.file, &why)) {
                std::cerr << "tuner: " << why << "\n";
                _shotError = s.file;
            }
        });
}

int TunerApp::run() {
    if (!_display && !_stoppedEarly) return 1;  // the recording could not start, and said why
    reportShotsNotTaken(_display ? runLoop() : "the run was stopped during its start (a stop signal)");
    finish();
    return _shotError.empty() && !_recordFailed ? 0 : 1;
}

std::string TunerApp::runLoop() {
    auto& loop = rt::Loop::main();
    // The system's back action on the home screen leaves the app, before the scripted end
    // when the script goes on.
    auto leftAt = std::make_shared<double>(-1);
    _display->nativeStage().onBackDefault = [&loop, leftAt] {
        *leftAt = loop.nowMsExact();
        loop.quit();
    };
    auto timeUp = std::make_shared<bool>(false);
    if (_options.headless) {
        // Without --run-ms the run lasts until the last scripted step.
        double until = _options.runMs;
        if (until < 0) {
            until = 0;
            for (const auto& s : _options.shots) until = std::max(until, s.ms);
            for (const auto& t : _options.taps) until = std::max(until, t.ms + 60);
            for (const auto& k : _options.keys) until = std::max(until, k.ms);
        }
        loop.runFor(until);
        *timeUp = *leftAt < 0 && !rt::Loop::stopRequested();
    } else {
        if (_options.runMs >= 0)
            loop.setTimeout(_options.runMs, [&loop, timeUp] {
                *timeUp = true;
                loop.quit();
            });
        loop.run();
    }
    char at[32];
    std::snprintf(at, sizeof at, "%.0f ms", *leftAt >= 0 ? *leftAt : *timeUp ? _options.runMs : loop.nowMsExact());
    return *leftAt >= 0                ? std::string("the app was left at ") + at + " (the back key on the home screen)"
           : rt::Loop::stopRequested() ? std::string("the run was stopped at ") + at + " (a stop signal)"
           : *timeUp                   ? std::string("the run ended at ") + at + " (--run-ms)"
                                       : std::string("the window was closed at ") + at;
}

// A run that ends before one of its shots (at its --run-ms, by the back key, a stop signal
// or the window's close) must not pass for a complete one: `how` says what ended it.
void TunerApp::reportShotsNotTaken(const std::string& how) {
    std::string missed;
    int skipped = 0;
    for (std::size_t i = 0; i < _options.shots.size(); ++i)
        if (!_shotTaken[i]) missed += (skipped++ ? ", " : "") + rt::escapeBytes(_options.shots[i].file);
    if (skipped == 0) return;
    std::cerr << "tuner: " << how << "; " << skipped << (skipped == 1 ? " later --shot was" : " later --shots were")
              << " not taken: " << missed << "\n";
    if (_shotError.empty()) _shotError = "skipped";
}

void TunerApp::finish() {
    if (_finished) return;
    _finished = true;
    SyncModel::inst().commitData();
    std::string err = rt::AudioOutput::instance().finishRecording();
    if (!err.empty()) {
        std::cerr << "tuner: " << err << "\n";
        _recordFailed = true;
    }
}
