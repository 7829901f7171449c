// The native services the app asks of its runtime: open a URL in the browser, keep the
// device awake, lock the orientation, and which platform it runs on.
//
// - URLs go to SDL_OpenURL only when real opening is switched on (the desktop app does
//   so); otherwise, as in tests and headless runs, they are only recorded.
// - Keep-awake is the app's wish; on the desktop it holds the screen saver off only while
//   the app is active, so an unfocused window does not keep the machine awake. Attach the
//   native stage with followActivation() for that.
// - The desktop has no orientation: the lock is recorded for tests and does nothing else.
// - The platform is the desktop's own unless the app presents itself as another one.
#pragma once

#include <string>
#include <vector>

namespace rt {

class NativeStage;

class Platform {
public:
    enum class Kind { Desktop, Android, IOS, Windows };
    enum class IdleMode { Normal, KeepAwake };

    // Opening URLs.
    static void setOpensURLs(bool really);
    // False when the URL is empty or the system could not open it.
    static bool openURL(const std::string& url);
    static const std::vector<std::string>& openedURLs();

    // Keep-awake.
    static void setSystemIdleMode(IdleMode mode);
    static IdleMode systemIdleMode();
    // Whether the screen saver is held off now (the wish, while the app is active).
    static bool screenSaverHeldOff();
    // How often the wish was changed (tests check that repeated wishes cost nothing).
    static int idleModeChanges();
    // Follows the stage's activate and deactivate notices for the rest of its life.
    static void followActivation(NativeStage& stage);

    // Orientation.
    static void lockDefaultOrientation();
    static int orientationLocks();
    static bool autoOrients();

    // Identity: the runtime's version text ("AND ...", "IOS ...") and the OS name.
    static void present(Kind kind);
    static Kind kind();
    static std::string runtimeVersion();
    static std::string osName();
    // "desktop", "android", "ios" or "windows"; false for any other name.
    static bool parseKind(const std::string& name, Kind& out);

    // Back to the start state (tests).
    static void reset();
};

}  // namespace rt
