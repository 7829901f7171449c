// One label of the note strip: the note's letter with its octave digit and accidental,
// centred on the label's own position.
#pragma once

#include <memory>

#include "core/model/FoundNoteVO.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"

namespace rt {
class TextField;
}

class GuitNoteView : public rt::Sprite {
public:
    explicit GuitNoteView(double height);

    void initializeCnt();
    void drawNote(const Note& note);
    // Fonts of the current notation; the note is drawn again.
    void updateNotation();
    // Half alpha for no detection or one out of range.
    void updateAlpha(const FoundNoteVO* found);

    double heightOrig() const { return _h; }
    const Note* currNote() const { return _currNote; }
    const std::shared_ptr<rt::TextField>& letter() const { return _labelHZ; }
    const std::shared_ptr<rt::TextField>& octave() const { return _labelNB; }
    const std::shared_ptr<rt::TextField>& accidental() const { return _labelBend; }

private:
    double _h;
    std::shared_ptr<rt::Sprite> _inner;
    std::shared_ptr<rt::TextField> _labelHZ, _labelNB, _labelBend;
    const Note* _currNote = nullptr;
};
