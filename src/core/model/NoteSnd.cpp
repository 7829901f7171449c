/*
 * Plays a note's recording over one of two roads: at 440 Hz through a plain looping channel, at
 * other references through a BytesSound played by a SoundGen. Both report their end by posting to
 * the main loop, where ended runs only if the same tone is still playing.
 */
#include "core/model/NoteSnd.hpp"

#include "core/utils/NoteDict.hpp"
#include "runtime/audio/SoundChannel.hpp"
#include "runtime/core/Loop.hpp"

std::string NoteSnd::pathFor(const Note& note) {
    return "assets/notes/" + NoteDict::instance().getNoteName(note, true, true, 0) + ".mp3";
}

// The note is held by reference and must outlive this object. _snd loads from path, which is
// declared, and so initialised, before it.
NoteSnd::NoteSnd(const Note& n)
    : note(n), name(NoteDict::instance().getNoteNamePath(n)), path(pathFor(n)), _snd(rt::Sound::load(path)) {}

NoteSnd::~NoteSnd() { stop(); }

void NoteSnd::play(double ref) {
    if (_channel) stop();
    if (_soundGen) {
        _soundGen->stop();
        _soundGen.reset();
    }
    _playing = true;
    if (ref == 440) {
        _channel = _snd->play(0, PLAIN_PASSES);
        if (_channel) {
            auto* ch = _channel.get();
            _channelEnd = rt::ScopedListener(
                *_channel, _channel->addEventListener(rt::SoundChannel::SOUND_COMPLETE, [this, ch](rt::Event&) {
                    rt::Loop::main().post([this, ch, alive = std::weak_ptr<bool>(_alive)] {
                        // A stop or a new play may have come between the post and this call;
                        // comparing the channel keeps an old end from closing the new tone.
                        if (alive.lock() && _playing && _channel.get() == ch) ended();
                    });
                }));
        }
        return;
    }
    _bytesSound = std::make_shared<BytesSound>(_snd);
    // A reference of 442 Hz gives a ratio of about 1.0045.
    _bytesSound->pitchShift2(ref / 440);
    _soundGen = std::make_shared<SoundGen>();
    _soundGen->onAllPlayed = [this, alive = std::weak_ptr<bool>(_alive), gen = _soundGen.get()] {
        // The request is still running: report once it has returned, and only when this
        // mixer is still the tone's.
        rt::Loop::main().post([this, alive, gen] {
            if (alive.lock() && _playing && _soundGen.get() == gen) ended();
        });
    };
    _soundGen->start();
    _soundGen->playBytes(_bytesSound, RESAMPLED_PASSES);
}

void NoteSnd::ended() {
    // What was decoded stays for inspection, as after a play that ran out unreported.
    _playing = false;
    _channelEnd.reset();
    _channel.reset();
    if (_soundGen) _soundGen->stop();
    // Copied: the callee may drop this tone.
    if (auto cb = onEnded) cb();
}

void NoteSnd::stop() {
    _playing = false;
    _channelEnd.reset();
    if (_channel) {
        _channel->stop();
        _channel.reset();
    }
    if (_soundGen) {
        _soundGen->stop();
        _bytesSound.reset();
    }
}
