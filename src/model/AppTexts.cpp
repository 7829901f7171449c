/*
 * Builds a table of guitar tips under the text keys "1" to "100" and hands it out as one shared
 * object. The first call of inst() runs the constructor, which copies nothing from disk: it
 * numbers the 62 sentences in order, then goes on counting through 38 repeats that point back into
 * the same sentences. Both arrays are compile-time constants, so the table can be built at any
 * moment, even during the start-up of other statics.
 */
#include "model/AppTexts.hpp"

#include <array>

namespace {

// One sentence each, 36 to 76 characters.
constexpr std::array<const char*, 62> kTips = {
    "Tune up every time you pick up the guitar, even if it was fine yesterday.",
    "Tune up to a note from below: the string then holds its pitch better.",
    "New strings stretch for days, so check the tuning often while they settle.",
    "Pluck a string once and let it ring; the tuner reads a clean note best.",
    "Mute the strings you are not tuning so they do not ring along.",
    "A guitar that went from cold to warm needs tuning again after a while.",
    "Tune in a quiet room: background noise makes the reading jump.",
    "Check the tuning again after a capo goes on; it often pulls sharp.",
    "Practise a little every day rather than for hours once a week.",
    "Warm up your fingers with slow chromatic runs before playing fast.",
    "Play along with the metronome and raise the tempo only when it is easy.",
    "Slow practice makes fast playing: learn a passage at half speed first.",
    "Switch between two chords for a minute; smooth changes come with repeats.",
    "Press the string just behind the fret, not on top of it.",
    "Keep your thumb behind the neck for stretches, not over the top.",
    "Relax your fretting hand: use only as much pressure as the note needs.",
    "Record yourself now and then; you will hear what you do not notice.",
    "Learn the notes on the low E and A strings; barre chords get easier.",
    "Short breaks help your hands and your memory; stop before it hurts.",
    "Sore fingertips are normal at first; calluses build up in a few weeks.",
    "Wipe the strings with a dry cloth after playing to keep them bright.",
    "Wash your hands before you play: skin oils make strings go dull.",
    "Change strings one at a time to keep the tension on the neck even.",
    "Stretch new strings gently by hand to help them settle sooner.",
    "Keep the guitar away from heaters, radiators and direct sunlight.",
    "Wood likes steady humidity; very dry air can crack a guitar top.",
    "Store the guitar in its case when you travel or leave it for long.",
    "A stand is safer than leaning the guitar against a wall.",
    "Loosen the strings a little before you ship or store a guitar for months.",
    "Clean the fretboard when you change strings, while it is bare.",
    "If a string buzzes, check that the note is fretted cleanly first.",
    "Wind new strings neatly downward on the post for better tuning stability.",
    "Learn a song you love; it keeps you playing on the days practice is hard.",
    "Hum the note while you tune; it trains your ear along with the tuner.",
    "Try a new tuning now and then; open tunings make fresh sounds easy.",
    "Drop D tuning only moves the low E string down a whole step.",
    "Tune the A string first, then tune the others to it.",
    "The reference pitch is normally A4 at 440 Hz; bands may agree on another.",
    "Check the octave at the 12th fret; if it is off, the guitar needs a setup.",
    "Harmonics at the 5th and 7th frets are a handy way to check tuning.",
    "A heavier pick gives a firmer tone; a thin one suits fast strumming.",
    "Hold the pick loosely enough that it can give a little on the strings.",
    "Strum from the wrist, not the elbow, for a lighter and steadier rhythm.",
    "Count out loud while you strum; it keeps your rhythm honest.",
    "Accent the first beat of each bar to feel where the bar begins.",
    "Practise chord shapes without strumming until your fingers find them.",
    "Learn the major scale in one position, then move it up the neck.",
    "Play scales with alternate picking: down, up, down, up.",
    "Use all four fingers of the fretting hand, the little finger too.",
    "Keep your fingernails short on the fretting hand for clean notes.",
    "Sit up straight and keep the guitar close to your body.",
    "A strap at the same height sitting and standing keeps your hands at home.",
    "Tune again after the first song; strings shift once they warm up.",
    "Old strings won\u2019t hold tune well; change them when they sound dull.",
    "If one string never stays in tune, check that it is wound properly.",
    "Bass strings are heavy; let each one ring a moment before reading it.",
    "On a banjo, check the bridge is straight before you tune it.",
    "Don\u2019t rush: a clean slow note is better than a messy fast one.",
    "Listen to the beat of two strings that are nearly in tune, then even it.",
    "Set a small goal for each practice, like one new chord or one riff.",
    "Play with other people when you can; it teaches timing like nothing else.",
    "End each practice with something you enjoy playing.",
};

// Later keys repeat earlier tips, so that some come up more often; "100" repeats "1".
constexpr std::array<int, 38> kRepeats = {2,  4,  6,  8,  9,  11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37,
                                          39, 41, 43, 45, 47, 49, 51, 53, 55, 57, 59, 61, 0,  3,  9,  20, 36, 52, 0};

}  // namespace

// The table is made on the first call, and the language guarantees a single construction even when
// threads race to it. Callers get a mutable reference to that one object, so a change made through
// it is seen by all later callers; nothing here fills the table again.
AppTexts& AppTexts::inst() {
    static AppTexts texts;
    return texts;
}

// Keys run on without a gap from the first loop into the second, so adding a tip moves every
// repeat up by one key. To keep 100 keys, drop a repeat for each tip added, and change both array
// sizes: too short a list in kTips leaves null pointers at its end, and in kRepeats zeros, which
// are further copies of tip "1".
AppTexts::AppTexts() {
    // Shared by both loops and one-based, unlike the array indices: kTips[0] gets "1" and
    // kTips[61] gets "62".
    int key = 1;
    for (const char* tip : kTips) tips[std::to_string(key++)] = tip;
    // Each number is a zero-based index into kTips, not a key. The first, 2, puts kTips[2] under
    // "63", the same sentence as "3". Index 9 is listed twice, so the tip at "10" returns at "67"
    // and "96". The lookup is unchecked: every entry must stay within 0 to 61.
    for (int i : kRepeats) tips[std::to_string(key++)] = kTips[i];
}
