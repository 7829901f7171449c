// A chord diagram: six strings, four fret rows, a mark above or on each string (muted,
// open, or a fretted dot with its finger), the barre, the string names and a title. The
// lines and marks are one picture drawn once; only the texts and one highlight bar per
// string are separate objects. A tap on it sends "ChordCHORD_CLICKED" with its record.
//
// The chord panel's diagram also strums: the chord's notes start one step apart while the
// bar over each sounding string lights up and fades. A strum reports completion when its
// first note has played out, while later notes may still sound (when the first note got no
// channel: once all its steps ran); only the latest strum reports. Stopping, or dropping
// the diagram, cancels the steps still to come and stops every note the strums started.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Loop.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"
#include "screeens/chords/CHordVO.hpp"

namespace rt {
class Image;
class Quad;
class SoundChannel;
class TextField;
class TouchEvent;
}  // namespace rt
class NoteSndMidi;

class Chord : public rt::Sprite {
public:
    inline static const std::string CHORD_CLICKED = "ChordCHORD_CLICKED";
    inline static const std::vector<std::string> STRING_NAMES = {"E2", "A2", "D3", "G3", "B3", "E4"};
    static constexpr double LEFT_MARGIN = 10;
    static constexpr int FRET_ROWS = CHordVO::MAX_FRET;
    // The gain of each note of a strum. The recordings peak at 0.7 and a fast strum sums
    // up to six of them: unscaled, the library's chords peak at 1.4 (median) to 2.3 at the
    // fastest speed, past full scale; at this gain the loudest stays below 0.95.
    static constexpr double NOTE_VOLUME = 0.4;

    // Keeps the record and works out the geometry for a grid targW wide.
    Chord(std::shared_ptr<CHordVO> chord, double targW);
    ~Chord() override;

    // Draws the diagram; once, after the diagram is made.
    void initializeCont();
    // Makes the note sounds (their recordings start loading); later calls do nothing.
    void prepareForPlay();
    // Strums with notes `delay` x 0.2 s apart. The callback replaces any earlier one and
    // runs once this strum has played out, unless a newer strum or stopAll() comes first.
    void playChord(double delay, std::function<void()> onCompleteSound = {});
    // Silences every strum at once: no step still to come runs, no completion follows, the
    // highlight bars keep the opacity they have.
    void stopAll();

    // The centre of the grid picture in the diagram's coordinates.
    rt::Point getChordsImageCenter() const;
    const std::shared_ptr<CHordVO>& chord() const { return _chord; }

    // Geometry, in the diagram's own units before the picture's shift.
    double stringSpacing() const { return _s; }
    double rowHeight() const { return _h; }
    double topMargin() const { return _g; }
    double gridWidth() const { return _w; }
    double stringX(int k) const { return (k - 1) * _s + LEFT_MARGIN; }  // k from 1
    double fretLineY(int f) const { return (f - 1) * _h + _g; }         // f from 1
    // How far the picture's left edge lies left of x = 0: the strings, marks and finger
    // numbers are shifted right by it.
    double shift() const { return _shift; }

    const std::vector<std::shared_ptr<rt::Quad>>& highlightBars() const { return _bars; }
    const std::shared_ptr<rt::TextField>& title() const { return _title; }
    const std::shared_ptr<rt::Image>& picture() const { return _picture; }
    // Strums with steps to come or notes still sounding.
    std::size_t activeStrums() const { return _strums.size(); }

    static std::string titleText(const CHordVO& c);

private:
    struct Strum {
        std::uint64_t id = 0;
        std::vector<rt::TimerId> steps;
        std::vector<std::shared_ptr<rt::SoundChannel>> channels;
        std::size_t nextNote = 0;
        std::size_t stepsLeft = 0;
        int sounding = 0;
        // The first note played out, or got no channel to play on.
        bool firstEnded = false, firstSilent = false;
    };

    void runStep(std::uint64_t strumId);
    void noteEnded(std::uint64_t strumId, bool first);
    void checkDone(std::uint64_t strumId);
    void report(std::uint64_t strumId);
    Strum* findStrum(std::uint64_t id);
    void lightBar(std::size_t string);
    void onTouch(rt::TouchEvent& e);
    std::weak_ptr<Chord> weakSelf();

    std::shared_ptr<CHordVO> _chord;
    double _w, _s, _h, _g;
    int _n;
    double _shift = 0;
    bool _drawn = false;

    std::shared_ptr<rt::Sprite> _strings;
    std::shared_ptr<rt::Image> _picture;
    std::shared_ptr<rt::Sprite> _fingers;
    std::shared_ptr<rt::TextField> _title;
    std::vector<std::shared_ptr<rt::Quad>> _bars;

    std::vector<std::shared_ptr<NoteSndMidi>> _notes;
    // The string of each note of `midi`: the sounding strings, lowest first.
    std::vector<std::size_t> _noteStrings;
    std::vector<Strum> _strums;
    std::uint64_t _currentStrum = 0;
    std::function<void()> _onComplete;
    bool _inPlayChord = false;
    rt::TimerId _reportTimer = 0;

    int _touchId = -1;
    rt::Point _touchStart;
};
