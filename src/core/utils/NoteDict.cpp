/*
 * Builds the note table and the name tables once, on the first instance() call, and answers
 * lookups from them. A note's index splits into octave and pitch class by division by 12. Lookups
 * by name end in getNote, whose clamp keeps the index inside the table. The naming functions pick
 * a row by pitch class and differ in where they put the accidental.
 */
#include "core/utils/NoteDict.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Entries whose shipped value is one thousandth off the rounding rule; stored settings
// carry these digits, so they must stay as they are.
struct TableException {
    unsigned index;
    long thousandths;
};
// For index 0 the rule gives 16352 thousandths, while the table must hold 16351.
constexpr TableException kExceptions[] = {{0, 16351}, {4, 20601},    {6, 23124},   {7, 24499},
                                          {8, 25956}, {88, 2637021}, {91, 3135964}};

}  // namespace

NoteDict& NoteDict::instance() {
    static NoteDict dict;
    return dict;
}

NoteDict::NoteDict() {
    _noteDict.reserve(NOTES);
    for (unsigned i = 0; i < NOTES; ++i) {
        // Equal temperament, rounded to thousandths: index 58 gives 466164, so 466.164 Hz, stored
        // with octave 4 and pitch class 10.
        long thousandths =
            static_cast<long>(std::floor(440.0 * std::pow(2.0, (static_cast<double>(i) - 57) / 12) * 1000 + 0.5));
        for (const auto& e : kExceptions)
            if (e.index == i) thousandths = e.thousandths;
        _noteDict.emplace_back(static_cast<double>(thousandths) / 1000, i / 12, i % 12);
    }
    // dn is the gap to the note below, taken after the exceptions are applied. The first note has
    // none below and borrows the gap above.
    for (unsigned i = 1; i < NOTES; ++i) _noteDict[i].dn = _noteDict[i].freq() - _noteDict[i - 1].freq();
    _noteDict[0].dn = _noteDict[1].freq() - _noteDict[0].freq();

    _noteNames = {{{"C", "C", "Do"},
                   {"C#", "C#", "Do#"},
                   {"D", "D", "Re"},
                   {"D#", "D#", "Re#"},
                   {"E", "E", "Mi"},
                   {"F", "F", "Fa"},
                   {"F#", "F#", "Fa#"},
                   {"G", "G", "Sol"},
                   {"G#", "G#", "Sol#"},
                   {"A", "A", "La"},
                   {"A#", "A#", "La#"},
                   {"B", "H", "Si"}}};
    // German spelling: B is B-flat and H is B.
    _noteNamesBB = {{{"C", "C", "Do"},
                     {"Db", "Db", "Reb"},
                     {"D", "D", "Re"},
                     {"Eb", "Eb", "Mib"},
                     {"E", "E", "Mi"},
                     {"F", "F", "Fa"},
                     {"Gb", "Gb", "Solb"},
                     {"G", "G", "Sol"},
                     {"Ab", "Ab", "Lab"},
                     {"A", "A", "La"},
                     {"Bb", "B", "Sib"},
                     {"B", "H", "Si"}}};
    // Only sharp English names are keys, so "Bb3" is not found and reads as C3.
    for (unsigned pc = 0; pc < 12; ++pc) _nameToNote[_noteNames[pc][0]] = pc;
}

const Note& NoteDict::getNote(unsigned pitchClass, unsigned octave) const {
    // The 64-bit product keeps a huge octave from wrapping to a small index before the clamp.
    unsigned long long index = 12ull * octave + pitchClass;
    return _noteDict[std::min<unsigned long long>(index, NOTES - 1)];
}

const Note& NoteDict::getNoteByName(std::string_view str) const {
    if (str.size() != 2 && str.size() != 3) return _noteDict[0];
    // "A#3" splits into "A#" and '3', which leads to index 46.
    std::string_view letters = str.substr(0, str.size() - 1);
    char octaveChar = str.back();
    auto it = _nameToNote.find(std::string(letters));
    unsigned pc = it == _nameToNote.end() ? 0 : it->second;
    unsigned octave = (octaveChar >= '0' && octaveChar <= '9') ? static_cast<unsigned>(octaveChar - '0') : 0;
    return getNote(pc, octave);
}

const std::string& NoteDict::name(const Note& note, bool bb, unsigned notation) const {
    if (notation >= NOTATIONS) notation = 0;
    const NameTable& table = bb ? _noteNamesBB : _noteNames;
    return table[note.id % 12][notation];
}

std::string NoteDict::getNoteName(const Note& note, bool bb, bool octave, unsigned notation, int /*fontType*/) const {
    std::string result = name(note, bb, notation);
    // Flats stay in front of the octave, as in Bb3, since only '#' is moved.
    if (octave) result += std::to_string(note.octave);
    // The sharp goes after the octave: A3#, La3#.
    if (auto pos = result.find('#'); pos != std::string::npos) {
        result.erase(pos, 1);
        result += '#';
    }
    return result;
}

NoteLetterNum NoteDict::getNoteLetterNum(const Note& note, bool bb, bool /*octave*/, unsigned notation,
                                         bool niceSharp) const {
    const std::string& n = name(note, bb, notation);
    NoteLetterNum res;
    res.octave = note.octave;
    // The search for 'b' is case-sensitive: German "B" for B-flat counts as a plain letter with a
    // blank accidental, while "Bb" splits into "B" and a flat.
    if (n.find('#') != std::string::npos || n.find('b') != std::string::npos) {
        res.letters = n.substr(0, n.size() - 1);
        if (bb)
            res.accidental = niceSharp ? "\u266D" : "b";
        else
            res.accidental = niceSharp ? "\u266F" : "#";
    } else {
        res.letters = n;
        res.accidental.assign(1, ' ');  // not = " ": GCC 12 warns falsely at -O3
    }
    return res;
}

// Here the sharp stays before the octave, so getNoteByName can read the result of a table note
// back.
std::string NoteDict::getNoteNamePath(const Note& note) const {
    return _noteNames[note.id % 12][0] + std::to_string(note.octave);
}
