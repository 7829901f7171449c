// One chord note by MIDI number: loads its recording at once; the caller plays `snd`.
#pragma once

#include <memory>
#include <string>

#include "runtime/audio/Sound.hpp"

class NoteSndMidi {
public:
    static constexpr int MIN_MIDI = 12;   // C0, table index 0
    static constexpr int MAX_MIDI = 107;  // B7, table index 95

    // MIDI 60 is C4. A number outside MIN_MIDI..MAX_MIDI has no recording: `path` stays
    // empty and `snd` is a silent sound of no length, so playing it does no harm.
    explicit NoteSndMidi(int idNumber);

    const int idNumber;
    const std::string path;
    std::shared_ptr<rt::Sound> snd;
    std::string name;
};
