/*
 * Creates the strip's labels in delayed batches and moves them to each detection. initializeCnt()
 * builds them hidden through buildRange(), and its last timer feeds drawNote() a made-up A4 to
 * give them their first places. A label's index in _notes is taken as its table index, so the
 * batches must be built in ascending order without gaps.
 */
#include "screeens/tunerScreen/NotesListView.hpp"

#include <algorithm>
#include <cmath>

#include "core/utils/NoteDict.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/tween/Tween.hpp"
#include "screeens/tunerScreen/GuitNoteView.hpp"

NotesListView::NotesListView(double height, double width) : _origHight(height), _origWidth(width) {
    setTouchable(false);
}

NotesListView::~NotesListView() = default;

void NotesListView::buildRange(unsigned from, unsigned to) {
    const auto& table = NoteDict::instance().noteDict();
    for (unsigned i = from; i < to && i < table.size(); ++i) {
        auto label = std::make_shared<GuitNoteView>(_origHight);
        label->initializeCnt();
        label->drawNote(table[i]);
        // Unseen until the strip's first move places it: built labels all sit at the origin.
        label->setAlpha(0);
        addChild(label);
        _notes.push_back(label);
    }
    _noteWidth = _origHight;
}

void NotesListView::initializeCnt() {
    if (!_notes.empty()) return;
    buildRange(0, 48);
    std::weak_ptr<bool> alive = _alive;
    rt::Loop::main().setTimeout(40, [this, alive] {
        // The timers capture `this`; the _alive token goes away with the strip, and a late timer
        // then does nothing.
        if (!alive.lock()) return;
        buildRange(48, NoteDict::NOTES);
        rt::Loop::main().setTimeout(40, [this, alive] {
            if (!alive.lock()) return;
            const Note& a4 = NoteDict::instance().getNote(Note::A, 4);
            FoundNoteVO f(a4, 0, a4.freq());
            drawNote(&f);
        });
    });
}

void NotesListView::drawNote(const FoundNoteVO* found) {
    if (!found || found->proximity() <= -1) return;
    const int n = int(NoteDict::getNoteIndex(found->note().id, found->note().octave));
    const double t = n + found->proximity();
    const bool jump = std::abs(_lastPos - n) > 2;
    auto& tw = rt::Tweener::main();
    for (int i = 0; i < int(_notes.size()); ++i) {
        auto& label = _notes[i];
        // For n = 48 and a proximity of 0.25, t is 48.25. Label 49 then has d = 0.75, a = 0.25 and
        // b = 1/3: alpha 0.495, scale about 0.77, and x at 0.675 label widths right of the middle.
        const double d = i - t;
        const double a = std::min(std::abs(d) / 3, 1.0);
        const double b = std::min(std::abs(i - n) / 3.0, 1.0);
        label->setAlpha(i == n ? 1 : std::max(0.66 * (1 - a), 0.4));
        const double scale = 1 - 0.7 * b;
        const double x = d * _noteWidth * (1 - 0.3 * b) + _origWidth / 2;
        const double y = _origHight - 40 * (1 - 0.7 * a);
        // A change of more than 2 notes places all labels at once. Smaller moves slide, except for
        // labels more than 24 places off, which are set directly and hidden.
        if (jump || std::abs(i - t) > 24) {
            tw.killTweensOf(label.get());
            label->setPosition(x, y);
            label->setScale(scale);
            if (!jump) label->setAlpha(0);
        } else {
            tw.killTweensOf(label.get());
            rt::TweenOptions o;
            o.ease = rt::ease::linear;
            tw.to(std::static_pointer_cast<rt::PropertyTarget>(label), 1, {{"x", x}, {"y", y}, {"scale", scale}}, o);
        }
    }
    _lastPos = n;
}

void NotesListView::updateNotation() {
    for (auto& l : _notes) l->updateNotation();
}
