#include "main/TunerApp.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "controllers/MyUpdater.hpp"
#include "core/MainFacade.hpp"
#include "core/utils/MicController.hpp"
#include "core/utils/Utils.hpp"
#include "google/PhoneServiceSet.hpp"
#include "main/FacadeInit.hpp"
#include "main/ActivityController.hpp"
#include "main/Main.hpp"
#include "main/SyncModel.hpp"
#include "runtime/audio/AudioOutput.hpp"
#include "runtime/controls/PopUps.hpp"
#include "runtime/display/Display.hpp"
#include "runtime/display/Screen.hpp"
#include "runtime/display/TouchEvent.hpp"
#include "runtime/media/WavWriter.hpp"
#include "runtime/mic/Microphone.hpp"
#include "runtime/platform/Platform.hpp"
#include "runtime/storage/Folders.hpp"
#include "screeens/MainScreen.hpp"
#include "view/ViewUtils.hpp"

namespace {

// The largest window of the stage's proportions that fits in most of the desktop.
std::pair<int, int> windowSize(int stageW, int stageH) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return {0, 0};
    double k = std::min({1.0, 0.92 * usable.w / stageW, 0.92 * usable.h / stageH});
    return {std::max(1, int(stageW * k)), std::max(1, int(stageH * k))};
}

}  // namespace

void TunerApp::resetProcessState() {
    MainFacade::resetForTests();
    SyncModel::resetForTests();
    ViewUtils::resetForTests();
    MicController::resetForTests();
    MainScreen::resetForTests();
    PhoneServiceSet::resetForRestart();
    MyUpdater::inst().stop();
    rt::Platform::reset();
    rt::Microphone::resetAll();
    rt::AudioOutput::instance().reset();
    Utils::resetPlatform();
}

TunerApp::TunerApp(const AppOptions& options, std::function<void()> beforeStart) : _options(options) {
    resetProcessState();
    rt::Loop::main().reset(options.headless ? rt::Loop::Clock::Virtual : rt::Loop::Clock::Real);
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
        if (!err.empty()) throw std::runtime_error(err);
    } else if (options.headless) {
        // A headless run hears a quiet room, not whatever the machine's microphone picks
        // up: the same options give the same run.
        rt::Microphone::useGenerator([](float* out, std::size_t n, std::int64_t) { std::fill(out, out + n, 0.0f); });
    }

    rt::AudioOutput::instance().keepPlayed = !options.record.empty();
    rt::Screen::setDpi(options.dpi);
    rt::DisplayOptions d;
    d.stageWidth = options.stageWidth;
    d.stageHeight = options.stageHeight;
    d.showWindow = !options.headless;
    d.renderer = options.renderer;
    if (!options.headless) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(std::string("cannot open a display (") + SDL_GetError() +
                                     "); run with --headless to use the app without one");
        // Without a display SDL falls back to drivers that show nothing; unless the user
        // chose one of them, that is no display at all.
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER"))
            throw std::runtime_error(
                "cannot open a display (no window system found); run with --headless to use "
                "the app without one");
        auto [w, h] = windowSize(options.stageWidth, options.stageHeight);
        d.windowWidth = w;
        d.windowHeight = h;
    }
    try {
        _display = std::make_unique<rt::Display>(d);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(e.what()) + "; run with --headless to use the app without a display");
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
    _main = Main::create(*_display);
    _display->nativeStage().addChild(_main);
    schedule();
}

TunerApp::~TunerApp() {
    finish();
    if (_main) _main->removeFromParent();
    _main.reset();
    MyUpdater::inst().stop();
    // The screens and services hold display objects: let them go before the display.
    MainFacade::resetForTests();
    PhoneServiceSet::resetForRestart();
    _display.reset();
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
    for (const auto& s : _options.shots)
        loop.setTimeout(s.ms, [this, life, s] {
            if (life.expired()) return;
            if (!_display->saveScreenshot(s.file)) {
                std::cerr << "tuner: cannot write " << s.file << "\n";
                _shotError = s.file;
            }
        });
}

int TunerApp::run() {
    auto& loop = rt::Loop::main();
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
    } else {
        if (_options.runMs >= 0) loop.setTimeout(_options.runMs, [&loop] { loop.quit(); });
        // The system's back action on the home screen leaves the app.
        _display->nativeStage().onBackDefault = [&loop] { loop.quit(); };
        loop.run();
    }
    finish();
    return _shotError.empty() ? 0 : 1;
}

void TunerApp::finish() {
    if (_finished) return;
    _finished = true;
    SyncModel::inst().commitData();
    if (!_options.record.empty()) {
        std::string err =
            rt::writeWavFloat(_options.record, rt::AudioOutput::instance().played(), 2, rt::AudioOutput::kRate);
        if (!err.empty()) std::cerr << "tuner: " << err << "\n";
    }
}
