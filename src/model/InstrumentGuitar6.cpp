/*
 * Builds the six-string guitar, whose table mixes playable tunings with headings that split the
 * list into groups. A row with empty notes becomes a heading, and the rows below it belong to that
 * group only by their position. The table opens with a heading, so code that wants a default
 * tuning has to step over it to reach "Standard".
 */
#include "model/InstrumentGuitar6.hpp"

// TYPE is also the value SettingsVO stores to remember the instrument, so changing it would make a
// stored choice unknown.
InstrumentGuitar6::InstrumentGuitar6()
    : BaseInstrument(TYPE, initTuningSettings(), "6th string Guitar", "guitScreen") {}

// Names do not identify a row: "D Tuning" stands once among the raised rows (D3 first) and once
// among the lowered ones (D2 first). The two "Open G" rows have the same notes and therefore the
// same tuning id. The last row, with no name and no notes, is a heading too.
BaseInstrument::Tunings InstrumentGuitar6::initTuningSettings() {
    // Every raised and lowered row is standard tuning moved by whole semitones; the
    // lowered "C Tuning" is four semitones down.
    return makeTunings(
        {
            {"Popular Tunings", ""},
            {"Standard", "E2,A2,D3,G3,B3,E4"},
            {"Drop D", "D2,A2,D3,G3,B3,E4"},
            {"Drop C", "C2,G2,C3,F3,A3,D4"},
            {"Open G", "D2,G2,D3,G3,B3,D4"},
            {"Double Drop D", "D2,A2,D3,G3,B3,D4"},
            {"Open Tunings", ""},
            {"Open A", "E2,A2,C#3,E3,A3,E4"},
            {"Open A var.", "E2,A2,C#3,E3,A3,C#4"},
            {"Open A Slide", "E2,A2,E3,A3,C#4,E4"},
            {"Open B", "B1,F#2,B2,F#3,B3,D#4"},
            {"Open B var.", "F#2,B2,D#3,F#3,B3,D#4"},
            {"Open E", "E2,B2,E3,G#3,B3,E4"},
            {"Open F", "F2,A2,C3,F3,C4,F4"},
            {"Open F var.", "C2,F2,C3,F3,A3,F4"},
            {"Open D", "D2,A2,D3,F#3,A3,D4"},
            {"Open C", "C2,G2,C3,G3,C4,E4"},
            {"Open G", "D2,G2,D3,G3,B3,D4"},
            {"Open G var.", "G2,B2,D3,G3,B3,D4"},
            {"Raised Tunings", ""},
            {"F Tuning", "F2,A#2,D#3,G#3,C4,F4"},
            {"F# Tuning", "F#2,B2,E3,A3,C#4,F#4"},
            {"G Tuning", "G2,C3,F3,A#3,D4,G4"},
            {"G# Tuning", "G#2,C#3,F#3,B3,D#4,G#4"},
            {"A Tuning", "A2,D3,G3,C4,E4,A4"},
            {"A# Tuning", "A#2,D#3,G#3,C#4,F4,A#4"},
            {"B Tuning", "B2,E3,A3,D4,F#4,B4"},
            {"C Tuning", "C3,F3,A#3,D#4,G4,C5"},
            {"C# Tuning", "C#3,F#3,B3,E4,G#4,C#5"},
            {"D Tuning", "D3,G3,C4,F4,A4,D5"},
            {"D# Tuning", "D#3,G#3,C#4,F#4,A#4,D#5"},
            {"Octave Up", "E3,A3,D4,G4,B4,E5"},
            {"Lowered Tunings", ""},
            {"D# Tuniing", "D#2,G#2,C#3,F#3,A#3,D#4"},
            {"D Tuning", "D2,G2,C3,F3,A3,D4"},
            {"C# Tuning", "C#2,F#2,B2,E3,G#3,C#4"},
            {"C Tuning", "C2,F2,A#2,D#3,G3,C4"},
            {"A Tuning", "A1,D2,G2,C3,E3,A3"},
            {"G# Tuning", "G#1,C#2,F#2,B2,D#3,G#3"},
            {"F# Tuning", "F#1,B1,E2,A2,C#3,F#3"},
            {"F Tuning", "F1,A#1,D#2,G#2,C3,F3"},
            {"Octave Down", "E1,A1,D2,G2,B2,E3"},
            {"Various Tunings", ""},
            {"Celtic Tuning", "D2,A2,D3,G3,A3,D4"},
            {"DAD-DAD", "D2,A2,D3,D3,A3,D4"},
            {"", ""},
        },
        STRINGS);
}
