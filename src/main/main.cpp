// The tuner app: a window with the app as on a phone, or a headless run on the virtual
// clock driven by the command line (see --help).
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "main/AppOptions.hpp"
#include "main/TunerApp.hpp"
#include "runtime/core/Uncaught.hpp"

int main(int argc, char** argv) {
    AppOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        std::cerr << "tuner: " << error << "; see --help\n";
        return 2;
    }
    // Run from the build tree, the app finds its folder in the sources.
    if (options.appDir.empty() && !std::getenv("TUNER_APP_DIR") && !std::filesystem::exists("assets/chords"))
        options.appDir = TUNER_SOURCE_DIR;
    if (options.help) {
        std::cout << AppOptions::usage();
        return 0;
    }
    try {
        TunerApp app(options);
        return app.run();
    } catch (...) {
        return rt::reportUncaught("tuner");
    }
}
