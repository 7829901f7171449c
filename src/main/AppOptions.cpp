/*
 * Turns the command line into the fields of AppOptions. parse walks the arguments once from left
 * to right; the small helpers above it check numbers, run times and "MS:REST" pairs, and its
 * lambdas fetch values and word the errors. The first bad argument stops the walk with a message
 * in error and false as the result. Fields are written as they are read, so they may be used only
 * after parse has returned true.
 */
#include "main/AppOptions.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "runtime/core/Escape.hpp"
#include "runtime/display/TouchEvent.hpp"

namespace {

// Accepts a string only when the whole of it is one finite number: "12ms" fails because reading
// stops after "12", and "inf" and "nan" fail the last test. from_chars ignores the locale and
// takes neither leading blanks nor a plus sign. out may already be changed when the result is
// false.
bool number(std::string_view s, double& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// A time of the run in milliseconds: from 0 up to a day. Later ones could never come
// (a headless run would spin through app time for ever to reach them).
bool appTime(std::string_view s, double& ms) {
    // The limit itself passes, and so do fractions such as 0.5. The order matters: ms is compared
    // only once number has set it.
    return number(s, ms) && ms >= 0 && ms <= AppOptions::kMaxMs;
}

// "MS:REST" with MS a time of the run.
bool timed(std::string_view s, double& ms, std::string_view& rest) {
    // The first colon splits, so a file name may hold more of them: "500:a:b.png" gives 500 and
    // "a:b.png". rest is a view into the caller's string and must not outlive it.
    auto colon = s.find(':');
    if (colon == std::string_view::npos) return false;
    rest = s.substr(colon + 1);
    return appTime(s.substr(0, colon), ms);
}

}  // namespace

const char* AppOptions::usage() {
    // Limits and defaults are written out by hand here, so a change to an option in parse or to a
    // default has to be repeated in this text.
    return "usage: tuner [options]\n"
           "  --headless           no window: offscreen rendering, the virtual clock, virtual speakers,\n"
           "                       a silent microphone unless --mic-file gives one\n"
           "  --run-ms N           run N ms of app time (at most a day) and exit, as fast as the CPU allows\n"
           "                       when headless\n"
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
    // Takes the argument after the option and moves i onto it, so that the loop does not read the
    // value as an option. Its look does not matter: in "--run-ms -5" the value is "-5", which is
    // then refused as out of range.
    auto valueOf = [&](int& i, std::string_view name, std::string& out) {
        if (i + 1 >= argc) {
            error = "missing value for " + std::string(name);
            return false;
        }
        out = argv[++i];
        return true;
    };
    // "--x needs ..., not "VALUE"", the value escaped so that it cannot drive the terminal.
    auto bad = [&](std::string_view what, std::string_view value) {
        // Returning false lets a caller set the message and leave parse in one statement.
        error = std::string(what) + ", not \"" + rt::escapeBytes(value) + "\"";
        return false;
    };
    // An empty name would quietly mean the default: no recording, the machine's
    // microphone, the user's real settings, the installed application folder.
    auto nameOf = [&](int& i, std::string_view name, const char* what, std::string& out) {
        if (!valueOf(i, name, out)) return false;
        if (out.empty()) return bad(std::string(name) + " needs " + what, out);
        return true;
    };
    // Index 0 is the program name. When an option with a single value is repeated the last one
    // wins, while shots, taps and keys add up in the order given.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string v;
        if (arg == "--help" || arg == "-h") {
            // The walk goes on after this, so a bad argument behind --help still makes parse fail.
            help = true;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--no-mic") {
            noMic = true;
        } else if (arg == "--run-ms") {
            if (!valueOf(i, arg, v)) return false;
            if (!appTime(v, runMs)) return bad("--run-ms needs a number of milliseconds from 0 to 86400000 (a day)", v);
        } else if (arg == "--shot") {
            if (!valueOf(i, arg, v)) return false;
            double ms;
            std::string_view rest;
            // rest is looked at only when timed succeeded; "500:" is refused because no file name
            // is left.
            if (!timed(v, ms, rest) || rest.empty()) return bad("--shot needs MS:FILE with MS from 0 to 86400000", v);
            // Copied into a string because rest points into v, which ends with this pass of the
            // loop.
            shots.push_back({ms, std::string(rest)});
        } else if (arg == "--tap") {
            if (!valueOf(i, arg, v)) return false;
            double ms, x, y;
            std::string_view rest;
            auto comma = std::string_view::npos;
            // The chain stops at the first failure, so comma is set before it is used.
            // "500:360,640" gives time 500 and the point 360,640; "500:3,4,5" fails because "4,5"
            // is not one number. The point is not compared with the stage size, which a later
            // --stage may still change.
            bool ok = timed(v, ms, rest) && (comma = rest.find(',')) != std::string_view::npos &&
                      number(rest.substr(0, comma), x) && number(rest.substr(comma + 1), y);
            if (!ok) return bad("--tap needs MS:X,Y with MS from 0 to 86400000", v);
            taps.push_back({ms, x, y});
        } else if (arg == "--key") {
            if (!valueOf(i, arg, v)) return false;
            double ms;
            std::string_view rest;
            if (!timed(v, ms, rest) || rest != "back") return bad("--key needs MS:back with MS from 0 to 86400000", v);
            keys.push_back({ms, rt::Keyboard::BACK});
        } else if (arg == "--record") {
            if (!nameOf(i, arg, "a file", record)) return false;
        } else if (arg == "--mic-file") {
            if (!nameOf(i, arg, "a file", micFile)) return false;
        } else if (arg == "--storage-dir") {
            if (!nameOf(i, arg, "a folder", storageDir)) return false;
        } else if (arg == "--app-dir") {
            if (!nameOf(i, arg, "a folder", appDir)) return false;
        } else if (arg == "--platform") {
            if (!valueOf(i, arg, platform)) return false;
            // The name is stored before it is checked, and an empty one fails here as well.
            if (platform != "desktop" && platform != "android" && platform != "ios" && platform != "windows")
                return bad("--platform is desktop, android, ios or windows", platform);
        } else if (arg == "--stage") {
            if (!valueOf(i, arg, v)) return false;
            auto x = v.find('x');
            double w = 0, h = 0;
            // "720x1280" splits at the x into 720 and 1280. Range and whole-pixel tests come
            // before the casts below, so those lose nothing: "720.5x1280" is refused rather than
            // cut to 720.
            bool ok = x != std::string::npos && number(std::string_view(v).substr(0, x), w) &&
                      number(std::string_view(v).substr(x + 1), h) && w >= 100 && h >= 100 && w <= 8192 && h <= 8192 &&
                      w == std::floor(w) && h == std::floor(h);
            if (!ok) return bad("--stage needs WxH in whole pixels from 100 to 8192", v);
            stageWidth = int(w);
            stageHeight = int(h);
        } else if (arg == "--renderer") {
            if (!valueOf(i, arg, v)) return false;
            if (!rt::parseRendererChoice(v, renderer)) return bad("--renderer is auto, gl or software", v);
        } else if (arg == "--dpi") {
            if (!valueOf(i, arg, v)) return false;
            // number writes straight into dpi, so a refused 20 has already replaced the default by
            // the time parse fails.
            if (!number(v, dpi) || dpi < 60 || dpi > 1000) return bad("--dpi needs a density from 60 to 1000", v);
        } else {
            error = "unknown option " + rt::escapeBytes(arg);
            return false;
        }
    }
    // Checked after the loop because the two options may come in either order. The comma
    // expression sets the message and then yields false.
    if (!micFile.empty() && noMic) return error = "--mic-file and --no-mic exclude each other", false;
    return true;
}
