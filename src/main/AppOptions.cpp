#include "main/AppOptions.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "runtime/core/Escape.hpp"
#include "runtime/display/TouchEvent.hpp"

namespace {

bool number(std::string_view s, double& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// "MS:REST" with MS a number of milliseconds not below 0.
bool timed(std::string_view s, double& ms, std::string_view& rest) {
    auto colon = s.find(':');
    if (colon == std::string_view::npos) return false;
    rest = s.substr(colon + 1);
    return number(s.substr(0, colon), ms) && ms >= 0;
}

}  // namespace

const char* AppOptions::usage() {
    return "usage: tuner [options]\n"
           "  --headless           no window: offscreen rendering, the virtual clock, virtual speakers,\n"
           "                       a silent microphone unless --mic-file gives one\n"
           "  --run-ms N           run N ms of app time and exit (as fast as the CPU allows when headless)\n"
           "  --shot MS:FILE       write a PNG of what the window shows at app time MS (repeatable)\n"
           "  --tap MS:X,Y         touch the stage point X,Y at MS, release 60 ms later (repeatable)\n"
           "  --key MS:back        press the back key at MS (repeatable)\n"
           "  --record FILE        write everything the app played to FILE (WAV, 44.1 kHz stereo float)\n"
           "  --mic-file FILE      use a WAV file as the microphone\n"
           "  --no-mic             run without a microphone\n"
           "  --stage WxH          the stage size in pixels (default 720x1280)\n"
           "  --dpi N              the screen density (default 320)\n"
           "  --platform NAME      desktop, android, ios or windows (default desktop)\n"
           "  --renderer NAME      auto, gl or software (default auto: software where GL is a software\n"
           "                       rasteriser such as llvmpipe, GL on a GPU; also $TUNER_RENDERER)\n"
           "  --app-dir DIR        the application folder (chord database, note samples, pictures)\n"
           "  --storage-dir DIR    the private storage folder for settings and bookmarks\n"
           "  --help               show this text\n";
}

bool AppOptions::parse(int argc, const char* const* argv, std::string& error) {
    auto valueOf = [&](int& i, std::string_view name, std::string& out) {
        if (i + 1 >= argc) {
            error = "missing value for " + std::string(name);
            return false;
        }
        out = argv[++i];
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string v;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--no-mic") {
            noMic = true;
        } else if (arg == "--run-ms") {
            if (!valueOf(i, arg, v)) return false;
            if (!number(v, runMs) || runMs < 0)
                return error = "--run-ms needs a number of milliseconds, not \"" + rt::escapeBytes(v) + "\"", false;
        } else if (arg == "--shot") {
            if (!valueOf(i, arg, v)) return false;
            double ms;
            std::string_view rest;
            if (!timed(v, ms, rest) || rest.empty()) return error = "--shot needs MS:FILE, not \"" + rt::escapeBytes(v) + "\"", false;
            shots.push_back({ms, std::string(rest)});
        } else if (arg == "--tap") {
            if (!valueOf(i, arg, v)) return false;
            double ms, x, y;
            std::string_view rest;
            auto comma = std::string_view::npos;
            bool ok = timed(v, ms, rest) && (comma = rest.find(',')) != std::string_view::npos &&
                      number(rest.substr(0, comma), x) && number(rest.substr(comma + 1), y);
            if (!ok) return error = "--tap needs MS:X,Y, not \"" + rt::escapeBytes(v) + "\"", false;
            taps.push_back({ms, x, y});
        } else if (arg == "--key") {
            if (!valueOf(i, arg, v)) return false;
            double ms;
            std::string_view rest;
            if (!timed(v, ms, rest) || rest != "back") return error = "--key needs MS:back, not \"" + rt::escapeBytes(v) + "\"", false;
            keys.push_back({ms, rt::Keyboard::BACK});
        } else if (arg == "--record") {
            if (!valueOf(i, arg, record)) return false;
        } else if (arg == "--mic-file") {
            if (!valueOf(i, arg, micFile)) return false;
        } else if (arg == "--storage-dir") {
            if (!valueOf(i, arg, storageDir)) return false;
            // An empty folder name would quietly mean the default one: the user's real settings.
            if (storageDir.empty()) return error = "--storage-dir needs a folder, not \"\"", false;
        } else if (arg == "--app-dir") {
            if (!valueOf(i, arg, appDir)) return false;
        } else if (arg == "--platform") {
            if (!valueOf(i, arg, platform)) return false;
            if (platform != "desktop" && platform != "android" && platform != "ios" && platform != "windows")
                return error = "--platform is desktop, android, ios or windows, not \"" + rt::escapeBytes(platform) + "\"", false;
        } else if (arg == "--stage") {
            if (!valueOf(i, arg, v)) return false;
            auto x = v.find('x');
            double w = 0, h = 0;
            bool ok = x != std::string::npos && number(std::string_view(v).substr(0, x), w) &&
                      number(std::string_view(v).substr(x + 1), h) && w >= 100 && h >= 100 && w <= 8192 && h <= 8192 &&
                      w == std::floor(w) && h == std::floor(h);
            if (!ok) return error = "--stage needs WxH in whole pixels from 100 to 8192, not \"" + rt::escapeBytes(v) + "\"", false;
            stageWidth = int(w);
            stageHeight = int(h);
        } else if (arg == "--renderer") {
            if (!valueOf(i, arg, v)) return false;
            if (!rt::parseRendererChoice(v, renderer))
                return error = "--renderer is auto, gl or software, not \"" + v + "\"", false;
        } else if (arg == "--dpi") {
            if (!valueOf(i, arg, v)) return false;
            if (!number(v, dpi) || dpi < 60 || dpi > 1000)
                return error = "--dpi needs a density from 60 to 1000, not \"" + rt::escapeBytes(v) + "\"", false;
        } else {
            error = "unknown option " + rt::escapeBytes(arg);
            return false;
        }
    }
    if (!micFile.empty() && noMic) return error = "--mic-file and --no-mic exclude each other", false;
    return true;
}
