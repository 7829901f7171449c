// The 96-note table C0..B7 (A4 = 440 Hz at index 57) and the note names in three
// notations, with sharps and with flats. Built once; its notes are shared, never copied.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/model/Note.hpp"

// The three parts of a displayed note name.
struct NoteLetterNum {
    std::string letters;  // "Sol", "E"
    unsigned octave = 0;
    std::string accidental;  // "♯", "♭", "#", "b" or a single blank
};

class NoteDict {
public:
    static constexpr unsigned NOTES = 96;
    // Column of the name tables: 0 English, 1 German, 2 solfège.
    static constexpr unsigned NOTATIONS = 3;
    using NameTable = std::array<std::array<std::string, NOTATIONS>, 12>;

    static NoteDict& instance();

    // The table note at 12 * octave + pitch class. An index past either end of the
    // table is clamped to C0 or B7, so no caller can read outside it.
    const Note& getNote(unsigned pitchClass, unsigned octave) const;
    static unsigned getNoteIndex(unsigned pitchClass, unsigned octave) { return 12 * octave + pitchClass; }
    // Parses sharp English names such as "E2" or "A#3". An unknown name gives pitch class
    // C with the octave read, a non-digit octave gives octave 0, any other length C0.
    const Note& getNoteByName(std::string_view name) const;
    // Display name: "A3#", "Bb3", "La3#". An unknown notation index reads as English.
    std::string getNoteName(const Note& note, bool bb = true, bool octave = true, unsigned notation = 0,
                            int fontType = 1) const;
    NoteLetterNum getNoteLetterNum(const Note& note, bool bb = true, bool octave = true, unsigned notation = 0,
                                   bool niceSharp = true) const;
    // Sharp English name and octave digit, such as "A#4".
    std::string getNoteNamePath(const Note& note) const;

    const std::vector<Note>& noteDict() const { return _noteDict; }
    const NameTable& noteNames() const { return _noteNames; }
    const NameTable& noteNamesBB() const { return _noteNamesBB; }

    NoteDict(const NoteDict&) = delete;
    NoteDict& operator=(const NoteDict&) = delete;

private:
    NoteDict();
    const std::string& name(const Note& note, bool bb, unsigned notation) const;

    std::vector<Note> _noteDict;
    NameTable _noteNames;
    NameTable _noteNamesBB;
    std::unordered_map<std::string, unsigned> _nameToNote;
};
