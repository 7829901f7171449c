// The tuner's entry point. Until the screens are in place it opens the settings store,
// builds the settings record with the note table, the instruments and the chord
// library, and prints what it built and restored.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "core/utils/NoteDict.hpp"
#include "main/SyncModel.hpp"
#include "main/getFacade.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/storage/Folders.hpp"
#include "screeens/chords/ChordsDb.hpp"

namespace {

const char* kUsage =
    "usage: tuner [--app-dir DIR] [--storage-dir DIR] [--help]\n"
    "  --app-dir DIR      the application folder (chord database, note samples)\n"
    "  --storage-dir DIR  the private storage folder for settings and bookmarks\n"
    "  --help             show this text\n";

void printSettings(const SettingsVO& s) {
    for (const auto& inst : s.instrumentSettings) {
        std::cout << inst->name << " (" << inst->type << ")\n";
        for (const auto& t : inst->tunningSettings) {
            if (t->isTitleOnly) {
                std::cout << "  -- " << t->name << "\n";
                continue;
            }
            std::string notes;
            for (const Note* n : t->notes)
                notes += (notes.empty() ? "" : ",") + NoteDict::instance().getNoteNamePath(*n);
            std::cout << "  " << t->name << ": " << notes << "  id \"" << t->id() << "\"\n";
        }
    }
    const auto& tree = s.chordsDb->tree();
    std::cout << "chord library: " << tree.children.size() << " keys, " << tree.chordTypeCount() << " chord types, "
              << tree.positionCount() << " positions, " << s.chordsDb->getBookmarks().size() << " bookmarks\n";
    std::cout << "restored: instrument " << s.tuningInstrument()->name << ", tuning " << s.guitarTuning()->name
              << ", A4 = " << s.refFreq() << " Hz, notation \"" << s.guitarNotationLetters() << "\" / \""
              << s.guitarNotationBends() << "\"\n";
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if ((arg == "--app-dir" || arg == "--storage-dir") && i + 1 < argc) {
            std::string value = argv[++i];
            if (arg == "--app-dir")
                rt::Folders::setAppDir(value);
            else
                rt::Folders::setStorageDir(value);
            continue;
        }
        bool needsValue = arg == "--app-dir" || arg == "--storage-dir";
        std::cerr << "tuner: " << (needsValue ? "missing value for " : "unknown option ") << arg << "\n" << kUsage;
        return 2;
    }
    rt::Loop::main().reset(rt::Loop::Clock::Real);
    SyncModel::inst().initialize();
    auto& facade = getFacade();
    facade.settings = std::make_shared<SettingsVO>();
    facade.settings->init();
    printSettings(*facade.settings);
    return 0;
}
