/*
 * Keeps the app's platform wishes in one process-wide State and passes on to SDL those that have a
 * desktop effect. The idle mode and the window's activation meet in applyScreenSaver, which
 * derives one decision from both and calls SDL when that decision changes or the caller forces it.
 * Orientation locks are just recorded, and the version and OS texts follow the kind given to
 * present().
 */
#include "runtime/platform/Platform.hpp"

#include <SDL.h>
#include <sys/utsname.h>

#include "runtime/display/Stage.hpp"

namespace rt {

namespace {

struct State {
    bool opensURLs = false;
    std::vector<std::string> urls;
    Platform::IdleMode idle = Platform::IdleMode::Normal;
    int idleChanges = 0;
    bool active = true;
    // The last decision of applyScreenSaver, kept apart from the wish in idle.
    bool heldOff = false;
    int locks = 0;
    bool autoOrients = true;
    Platform::Kind kind = Platform::Kind::Desktop;
};

State& state() {
    static State s;
    return s;
}

void applyScreenSaver(bool force = false) {
    auto& s = state();
    bool want = s.idle == Platform::IdleMode::KeepAwake && s.active;
    if (want == s.heldOff && !force) return;
    // Recorded before the SDL check, so runs without video can still read the decision. A wish
    // made before video starts reaches SDL at the next change or forced call.
    s.heldOff = want;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (want)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

}  // namespace

void Platform::setOpensURLs(bool really) {
    state().opensURLs = really;
}

bool Platform::openURL(const std::string& url) {
    if (url.empty()) return false;
    // Recorded ahead of the switch and of SDL's result, so the list also holds URLs that failed to
    // open.
    state().urls.push_back(url);
    if (!state().opensURLs) return true;
    return SDL_OpenURL(url.c_str()) == 0;
}

const std::vector<std::string>& Platform::openedURLs() {
    return state().urls;
}

void Platform::setSystemIdleMode(IdleMode mode) {
    // A repeated wish ends here, uncounted: KeepAwake, KeepAwake, Normal makes two changes.
    if (state().idle == mode) return;
    state().idle = mode;
    ++state().idleChanges;
    applyScreenSaver();
}

Platform::IdleMode Platform::systemIdleMode() {
    return state().idle;
}
bool Platform::screenSaverHeldOff() {
    return state().heldOff;
}
int Platform::idleModeChanges() {
    return state().idleChanges;
}

void Platform::followActivation(NativeStage& stage) {
    state().active = stage.isActive();
    // SDL holds the screen saver off from its start unless told otherwise: only the
    // app's wish should.
    applyScreenSaver(true);
    // Ahead of the app's own handlers, which may read the state.
    stage.addEventListener(
        NativeStage::ACTIVATE,
        [](Event&) {
            state().active = true;
            applyScreenSaver();
        },
        100000);
    stage.addEventListener(
        NativeStage::DEACTIVATE,
        [](Event&) {
            // The wish in idle stays as it is and just its effect is withdrawn, so KeepAwake takes
            // hold again on ACTIVATE without the app asking twice.
            state().active = false;
            applyScreenSaver();
        },
        100000);
}

void Platform::lockDefaultOrientation() {
    ++state().locks;
    state().autoOrients = false;
}

int Platform::orientationLocks() {
    return state().locks;
}
bool Platform::autoOrients() {
    return state().autoOrients;
}

void Platform::present(Kind kind) {
    state().kind = kind;
}
Platform::Kind Platform::kind() {
    return state().kind;
}

std::string Platform::runtimeVersion() {
    switch (state().kind) {
        case Kind::Android:
            return "AND 1,0,0,0";
        case Kind::IOS:
            return "IOS 1,0,0,0";
        case Kind::Windows:
            return "WIN 1,0,0,0";
        case Kind::Desktop:
            break;
    }
    return "LNX 1,0,0,0";
}

std::string Platform::osName() {
    switch (state().kind) {
        case Kind::Android:
            return "Linux";
        case Kind::IOS:
            return "iPhone OS";
        case Kind::Windows:
            return "Windows 10";
        case Kind::Desktop:
            break;
    }
    // The desktop alone asks the system, which answers with the kernel's name; a failed call falls
    // back to a fixed text.
    utsname u{};
    return uname(&u) == 0 ? u.sysname : "Linux";
}

// Names must match exactly, in lower case. On false, out keeps its old value, so a caller can
// preset a default.
bool Platform::parseKind(const std::string& name, Kind& out) {
    if (name == "desktop")
        out = Kind::Desktop;
    else if (name == "android")
        out = Kind::Android;
    else if (name == "ios")
        out = Kind::IOS;
    else if (name == "windows")
        out = Kind::Windows;
    else
        return false;
    return true;
}

void Platform::reset() {
    // SDL is told first, because the assignment below wipes the flag that says there is something
    // to undo. Listeners added by followActivation stay attached.
    if (state().heldOff && SDL_WasInit(SDL_INIT_VIDEO)) SDL_EnableScreenSaver();
    state() = State{};
}

}  // namespace rt
