// The picture of the current instrument at the bottom of the tuner: a string button per
// string that plays the string's reference tone, and over each string a badge that names
// its note and shows how close a detected pitch is to it. Starting and stopping a tone
// sends "NoteSndView START_PLAYING" / "NoteSndView STOP_PLAYING" (bubbling, no data).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/FoundNoteVO.hpp"
#include "runtime/anim/MovieClip.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"

class BaseInstrument;
class NoteSnd;
class NoteView;
class TuningVO;

class NoteSndView : public rt::Sprite {
public:
    inline static const std::string START_PLAYING = "NoteSndView START_PLAYING";
    inline static const std::string STOP_PLAYING = "NoteSndView STOP_PLAYING";

    // The box the picture is fitted into: height, then width.
    explicit NoteSndView(double h = 400, double w = 400);
    ~NoteSndView() override;

    // Shows an instrument and one of its tunings: the picture is rebuilt only for another
    // instrument; tones and badges every time. A playing tone is stopped with the notice
    // first, so nothing plays from a tone that is gone.
    void refresh(const std::shared_ptr<TuningVO>& tuning, const std::shared_ptr<BaseInstrument>& instrument);
    // Colours the badges for a detection, or all red for none.
    void update(const FoundNoteVO* found);
    void updateNotation();
    // Stops the tone; unless noDispatch, sends STOP_PLAYING (also when nothing played).
    void stopPlaying(bool noDispatch = false);
    // Centre of the "gearAnchor" child in global coordinates.
    rt::Point getGearPoint() const;

    double h() const { return _h; }
    NoteSnd* currSound() const { return _currSound; }
    // The note of the playing tone, or none.
    const Note* currNote() const;

    // For layout and tests.
    const std::shared_ptr<rt::MovieClip>& picture() const { return _guitView; }
    const std::vector<std::shared_ptr<rt::MovieClip>>& sndButtons() const { return _sndButtons; }
    const std::vector<std::shared_ptr<NoteView>>& noteViews() const { return _noteViews; }
    const std::vector<std::unique_ptr<NoteSnd>>& noteSnds() const { return _noteSnds; }
    rt::MovieClip* selBut() const { return _selBut; }
    // The width and height of the picture as built, before this view's own scale.
    double pictureWidth() const;
    double pictureHeight() const;

private:
    void onButtonTouched(rt::MovieClip* button);
    void onToneEnded(NoteSnd* tone);

    double _h, _w;
    std::shared_ptr<BaseInstrument> _instrument;
    std::shared_ptr<rt::MovieClip> _guitView;
    std::vector<std::unique_ptr<NoteSnd>> _noteSnds;
    std::vector<std::shared_ptr<rt::MovieClip>> _sndButtons;
    std::vector<std::shared_ptr<NoteView>> _noteViews;
    std::shared_ptr<TuningVO> _tuning;
    rt::MovieClip* _selBut = nullptr;
    NoteSnd* _currSound = nullptr;
    // Buttons of the current picture that listen to touches.
    std::map<rt::MovieClip*, rt::ListenerId> _subscribed;
};
