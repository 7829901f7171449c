/*
 * Maps a MIDI number to its note recording and loads it, or makes an empty sound when the number
 * is out of range.
 */
#include "core/model/NoteSndMidi.hpp"

#include "core/model/NoteSnd.hpp"
#include "core/utils/NoteDict.hpp"

namespace {
std::string midiPath(int id) {
    if (id < NoteSndMidi::MIN_MIDI || id > NoteSndMidi::MAX_MIDI) return {};
    // MIDI 60 becomes index 48, which is C4.
    return NoteSnd::pathFor(NoteDict::instance().noteDict()[static_cast<std::size_t>(id - NoteSndMidi::MIN_MIDI)]);
}
}  // namespace

NoteSndMidi::NoteSndMidi(int id)
    : idNumber(id), path(midiPath(id)), snd(path.empty() ? rt::Sound::fromFrames({}) : rt::Sound::load(path)) {}
