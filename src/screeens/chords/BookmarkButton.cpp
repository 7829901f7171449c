/*
 * Shows and edits the bookmark state of one chord position. setChord reads the state from the
 * database, and a CHANGE of the selection goes through onChange, which writes it back.
 */
#include "screeens/chords/BookmarkButton.hpp"

#include "main/getFacade.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/display/Image.hpp"
#include "screeens/chords/ChordArt.hpp"
#include "screeens/chords/ChordsDb.hpp"

BookmarkButton::BookmarkButton(double w) {
    clearStyles();
    // Both pictures at the empty picture's scale.
    double emptyW = chordIconWidth("bookmarkEmpty");
    double k = emptyW > 0 ? w / emptyW : 1;
    // With w = 30 and an empty icon 20 wide, k is 1.5, so a full icon 24 wide becomes 36.
    double fullW = chordIconWidth("bookmarkFull") * k;
    using S = rt::ButtonState;
    auto empty = chordIconPicture("bookmarkEmpty", w);
    auto full = chordIconPicture("bookmarkFull", fullW > 0 ? fullW : w);
    setDefaultSkin(empty);
    for (auto st : {S::SelectedUp, S::SelectedDown, S::SelectedHover, S::SelectedDisabled, S::SelectedFocused})
        setSkin(st, full);
    setSize(w, w);
    setIsSelected(true);
    addEventListener(rt::ControlEvent::CHANGE, [this](rt::Event&) { onChange(); });
}

ChordsDb* BookmarkButton::db() {
    auto& s = getFacade().settings;
    return s ? s->chordsDb.get() : nullptr;
}

void BookmarkButton::setChord(std::shared_ptr<CHordVO> chordVO) {
    // Stored before the selection changes: if setIsSelected fires CHANGE, onChange has to act on
    // the new position, not on the previous one.
    _chord = std::move(chordVO);
    auto* d = db();
    setIsSelected(_chord && d && d->isBookmarked(*_chord));
}

void BookmarkButton::onChange() {
    auto* d = db();
    if (!_chord || !d) return;
    if (isSelected())
        d->addBookmark(*_chord);
    else
        d->removeBookmark(*_chord);
}
