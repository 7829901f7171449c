// The reference tone of one string: the recording of its note, looped unchanged at the
// 440-Hz reference and otherwise resampled and played through a SoundGen.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/model/Note.hpp"
#include "runtime/audio/Sound.hpp"
#include "soundGen/BytesSound.hpp"
#include "soundGen/SoundGen.hpp"

class NoteSnd {
public:
    static constexpr int PLAIN_PASSES = 100;
    static constexpr int RESAMPLED_PASSES = 20;

    // Starts loading the note's recording; a load error is swallowed (it plays silence).
    explicit NoteSnd(const Note& note);
    ~NoteSnd();
    NoteSnd(const NoteSnd&) = delete;
    NoteSnd& operator=(const NoteSnd&) = delete;

    // `ref` is the reference pitch of A4 in Hz. Stops any earlier tone first.
    void play(double ref = 440);
    // Silences the tone; harmless when nothing plays. Never calls onEnded.
    void stop();
    // Called when a tone comes to its own end, on either road (after the stack of the
    // audio request that found it has unwound, so the callee may stop or drop the tone).
    std::function<void()> onEnded;

    // "assets/notes/<flat name><octave>.mp3", the recording of `note`.
    static std::string pathFor(const Note& note);

    const Note& note;
    const std::string name;
    const std::string path;

    const std::shared_ptr<rt::Sound>& snd() const { return _snd; }
    const std::shared_ptr<rt::SoundChannel>& channel() const { return _channel; }
    const std::shared_ptr<BytesSound>& bytesSound() const { return _bytesSound; }
    const std::shared_ptr<SoundGen>& soundGen() const { return _soundGen; }

private:
    std::shared_ptr<rt::Sound> _snd;
    std::shared_ptr<rt::SoundChannel> _channel;
    std::shared_ptr<BytesSound> _bytesSound;
    std::shared_ptr<SoundGen> _soundGen;
    rt::ScopedListener _channelEnd;
    bool _playing = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    void ended();
};
