// The bookmark toggle of the chord panel: full bookmark while selected, empty otherwise.
// Every change of its selection stores or removes the kept position at once.
#pragma once

#include <memory>

#include "runtime/controls/Buttons.hpp"
#include "screeens/chords/CHordVO.hpp"

class ChordsDb;

class BookmarkButton : public rt::ToggleButton {
public:
    explicit BookmarkButton(double w);

    // Keeps the position and shows whether it is bookmarked.
    void setChord(std::shared_ptr<CHordVO> chordVO);
    const std::shared_ptr<CHordVO>& chord() const { return _chord; }

private:
    void onChange();
    static ChordsDb* db();

    std::shared_ptr<CHordVO> _chord;
};
