// The one place where screens plug into the app. Each entry names its id, how it is made
// and, if it needs one, what happens when the user leaves it. A screen not yet in the
// app is an EmptyScreen: its id opens, shows nothing, and the back key leads home.
//
// To plug a screen in: include its header in its own slot below and replace the
// EmptyScreen of its entry (each slot stands apart so that separate changes merge).
#include "screeens/AppScreens.hpp"

#include "screeens/EmptyScreen.hpp"
#include "screeens/IconsScreen.hpp"
#include "screeens/SettingsScreen.hpp"

// -- tuner screen header --

// -- chord library screen header --

// -- metronome screen header --

std::vector<AppScreen> appScreens() {
    std::vector<AppScreen> table;

    table.push_back({"IconsScreen", "Main", "", "screeens::IconsScreen", false,
                     [] { return std::make_shared<IconsScreen>(); }, nullptr});

    // -- tuner --
    table.push_back({"Tuner", "Tuner", "TunerIcon", "screeens.tunerScreen::TunnerScreen", false,
                     [] { return std::make_shared<EmptyScreen>(); }, nullptr});

    // -- chord library --
    table.push_back({"Chords", "Chords", "chordsicon", "screeens::ChordsScreen", false,
                     [] { return std::make_shared<EmptyScreen>(); }, nullptr});

    // -- metronome (onLeft releases it: disposeScr) --
    table.push_back({"Metronome", "Metronome", "metronomeIcon", "screeens.metronome::MetronomeScreen", false,
                     [] { return std::make_shared<EmptyScreen>(); }, nullptr});

    // -- settings --
    table.push_back({"Settings", "Settings", "seittingsIcon", "screeens::SettingsScreen", true,
                     [] { return std::make_shared<SettingsScreen>(); }, nullptr});

    return table;
}
