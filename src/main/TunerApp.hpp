// The whole app in one object, as the desktop binary and the app tests start it: the
// loop on its clock, the window (or offscreen rendering), the folders, the platform the
// app presents itself as, the microphone and speakers, and the start-up object on the
// native stage; plus the scripted taps, keys and screenshots of the command line.
//
// Every process-wide piece of app state is reset when an app is made, so one process can
// boot the app several times (a restart over the same storage folder).
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/AppOptions.hpp"

namespace rt {
class Display;
}
class Main;

class TunerApp {
public:
    // Throws rt::SetupError with one line for the user when the app cannot start for a
    // reason the user can mend (no display, an unreadable microphone file, a --shot or
    // --record path that names no regular file). A recording it cannot write is said on
    // stderr, and run() then returns 1 at once.
    // `beforeStart` runs once the process state is fresh, before start-up begins.
    explicit TunerApp(const AppOptions& options, std::function<void()> beforeStart = nullptr);
    ~TunerApp();
    TunerApp(const TunerApp&) = delete;
    TunerApp& operator=(const TunerApp&) = delete;

    rt::Display& display() { return *_display; }
    const std::shared_ptr<Main>& main() const { return _main; }
    const AppOptions& options() const { return _options; }

    // Runs as the options say: headless for --run-ms of app time, with a window until it
    // closes (or --run-ms passes). Returns the exit status: 1 when a --shot or the
    // recording could not be written, or the run ended before one of its --shot times.
    int run();
    // Flushes the settings and completes the recording; run() does it before it returns.
    void finish();

    // Scripted input in stage units: a touch down now and up `holdMs` later.
    void tap(double x, double y, double holdMs = 60);
    void key(int code);

private:
    class StopSignals;

    void schedule();
    // Runs the loop as the options say; gives what ended the run, for the shots it missed.
    std::string runLoop();
    void reportShotsNotTaken(const std::string& how);
    void resetProcessState();

    // First made, last gone: SIGINT and SIGTERM are ours until the app is down.
    std::unique_ptr<StopSignals> _signals;
    AppOptions _options;
    std::unique_ptr<rt::Display> _display;
    std::shared_ptr<Main> _main;
    bool _finished = false;
    // Scheduled steps do nothing once the app is gone.
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    std::string _shotError;
    std::vector<bool> _shotTaken;
    bool _recordFailed = false;
    // A stop signal came while the start-up read the microphone file: the run ends at once.
    bool _stoppedEarly = false;
};
