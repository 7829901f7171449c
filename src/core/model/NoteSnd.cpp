#include "core/model/NoteSnd.hpp"

#include "core/utils/NoteDict.hpp"

std::string NoteSnd::pathFor(const Note& note) {
    return "assets/notes/" + NoteDict::instance().getNoteName(note, true, true, 0) + ".mp3";
}

NoteSnd::NoteSnd(const Note& n)
    : note(n), name(NoteDict::instance().getNoteNamePath(n)), path(pathFor(n)), _snd(rt::Sound::load(path)) {}

NoteSnd::~NoteSnd() { stop(); }

void NoteSnd::play(double ref) {
    if (_channel) stop();
    if (_soundGen) {
        _soundGen->stop();
        _soundGen.reset();
    }
    if (ref == 440) {
        _channel = _snd->play(0, PLAIN_PASSES);
        return;
    }
    _bytesSound = std::make_shared<BytesSound>(_snd);
    _bytesSound->pitchShift2(ref / 440);
    _soundGen = std::make_shared<SoundGen>();
    _soundGen->start();
    _soundGen->playBytes(_bytesSound, RESAMPLED_PASSES);
}

void NoteSnd::stop() {
    if (_channel) {
        _channel->stop();
        _channel.reset();
    }
    if (_soundGen) {
        _soundGen->stop();
        _bytesSound.reset();
    }
}
