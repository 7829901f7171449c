// The app's command line.
#pragma once

#include <string>
#include <vector>

#include "runtime/display/Display.hpp"

struct AppOptions {
    struct Shot {
        double ms;
        std::string file;
    };
    struct Tap {
        double ms, x, y;
    };
    struct Key {
        double ms;
        int code;
    };

    // The latest time --run-ms, --shot, --tap and --key accept: a day of app time.
    static constexpr double kMaxMs = 24 * 3600 * 1000.0;

    bool headless = false;
    double runMs = -1;  // < 0: until the window closes
    std::vector<Shot> shots;
    std::vector<Tap> taps;
    std::vector<Key> keys;
    std::string record;
    std::string micFile;
    bool noMic = false;
    std::string storageDir, appDir;
    std::string platform = "desktop";
    int stageWidth = 720, stageHeight = 1280;
    double dpi = 320;
    rt::RendererChoice renderer = rt::RendererChoice::Auto;
    bool help = false;

    // Reads argv; on a bad value returns false with one line in `error`.
    bool parse(int argc, const char* const* argv, std::string& error);
    static const char* usage();
};
