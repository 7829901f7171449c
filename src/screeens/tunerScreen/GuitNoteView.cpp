/*
 * Shows a note as three text fields, for letter, octave and accidental, inside a sprite shifted by
 * half the size so that the view's position is its centre. The fields are created on first need by
 * initializeCnt. drawNote remembers the note, which lets updateNotation set new fonts and lay the
 * same note out again.
 */
#include "screeens/tunerScreen/GuitNoteView.hpp"

#include "constants/Fonts.hpp"
#include "core/MainFacade.hpp"
#include "core/utils/NoteDict.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/display/TextField.hpp"

namespace {

bool solfege() {
    const auto& s = MainFacade::instance().settings;
    return s && s->guitarNotationLetters() == SettingsVO::SOLFEGE_NOTATION;
}

rt::TextFormat format(const std::string& font, double size, const std::string& align, const std::string& valign) {
    rt::TextFormat f;
    f.font = font;
    f.size = size;
    f.color = 0xFFFFFF;
    f.align = align;
    f.verticalAlign = valign;
    return f;
}

}  // namespace

GuitNoteView::GuitNoteView(double height) : _h(height) {
    setTouchable(false);
}

void GuitNoteView::initializeCnt() {
    if (_inner) return;
    _inner = std::make_shared<rt::Sprite>();
    _inner->setPosition(-_h / 2, -_h / 2);
    _labelHZ = std::make_shared<rt::TextField>(_h, _h, "C");
    _labelNB = std::make_shared<rt::TextField>(_h / 2, _h / 2, "6");
    _labelBend = std::make_shared<rt::TextField>(_h / 2, _h / 2, "#");
    // The sample texts stay invisible until drawNote sets the alpha to 1.
    for (auto* t : {&_labelHZ, &_labelNB, &_labelBend}) {
        (*t)->setAlpha(0);
        _inner->addChild(*t);
    }
    addChild(_inner);
    updateNotation();
}

void GuitNoteView::updateNotation() {
    if (!_inner) return;
    if (solfege()) {
        // Solfege names are longer than one letter, so they get a smaller font to fit the same
        // square.
        const double s = 0.65 * _h;
        _labelHZ->setFormat(format(Fonts::Verdana, s, "center", "center"));
        _labelNB->setFormat(format(Fonts::Verdana, s / 2, "left", "top"));
        _labelBend->setFormat(format(Fonts::Verdana, s / 2, "left", "top"));
    } else {
        _labelHZ->setFormat(format(Fonts::DIGIT, _h, "center", "center"));
        _labelNB->setFormat(format(Fonts::DIGIT, _h / 2.4, "left", "top"));
        _labelBend->setFormat(format(Fonts::DIGIT, _h / 2.4, "left", "top"));
    }
    if (_currNote) drawNote(*_currNote);
}

void GuitNoteView::drawNote(const Note& note) {
    if (!_inner) initializeCnt();
    // Just the address is kept and updateNotation reads it later, so the note must outlive its use
    // here.
    _currNote = &note;
    const auto& s = MainFacade::instance().settings;
    const bool flat = s && s->guitarNotationBends() == SettingsVO::BEMOL_NOT;
    const bool nice = solfege();
    // Without settings the note is written with sharps and notation index 0.
    NoteLetterNum parts = NoteDict::instance().getNoteLetterNum(note, flat, true, s ? s->notationIndex() : 0, nice);
    _labelHZ->setText(parts.letters);
    _labelNB->setText(std::to_string(parts.octave));
    _labelBend->setText(parts.accidental);
    setName(parts.letters);
    for (auto* t : {&_labelHZ, &_labelNB, &_labelBend}) (*t)->setAlpha(1);
    const double q = nice ? 1 : 1.35;
    // The offsets need the new text's width, so they follow setText. At height 100 and text width
    // 20, solfege puts the accidental at 88 and letters at 83.8.
    _labelBend->setPosition(_h - 0.6 * q * _labelBend->textWidth(), 0);
    _labelNB->setPosition(_h - 0.75 * q * _labelNB->textWidth(), _h - 0.81 * _labelNB->textHeight());
}

void GuitNoteView::updateAlpha(const FoundNoteVO* found) {
    const double a = !found || found->proximity() <= -1 ? 0.5 : 1;
    // The fields are null until initializeCnt has run. drawNote restores full alpha, so dimming
    // has to come after it.
    for (auto* t : {&_labelHZ, &_labelNB, &_labelBend})
        if (*t) (*t)->setAlpha(a);
}
