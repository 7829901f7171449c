/*
 * Tests how chord JSON becomes a tree of keys, chord types and positions, and how bookmarks on
 * those positions are stored, checked, moved to new keys and recovered. Parsing keeps what is
 * usable and records each rejected position with a reason; loading from a file prints those
 * reasons to stderr. Bookmarks live in a LocalObject under the fixture's folder, keyed by each
 * position's uniqKey. Tests that reopen the store call dropSingletons first, so that the next
 * ChordsDb works from the file and not from objects still in memory. Many tests index into
 * kFixture by number, so reordering its positions changes what they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "StorageFixture.hpp"
#include "screeens/chords/ChordsDb.hpp"

namespace {

// Two keys; C major has a position without barre, one with barre 1, and two that share
// key, base fret and barre; a few positions are malformed and must be left out.
const char* kFixture = R"({
  "keys": ["C", "C#"],
  "suffixes": ["major", "minor"],
  "chords": {
    "C": [
      {"key": "C", "suffix": "major", "positions": [
        {"frets": [-1, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": 1, "barres": [], "midi": [48, 52, 55, 60, 64]},
        {"frets": [1, 1, 3, 3, 3, 1], "fingers": [1, 1, 2, 3, 4, 1], "baseFret": 3, "barres": [1], "capo": true, "midi": [43, 48, 55, 60, 64, 67]},
        {"frets": [1, 3, 3, 2, 1, 1], "fingers": [1, 3, 4, 2, 1, 1], "baseFret": 8, "barres": [1], "midi": [48, 55, 60, 64, 67, 72]},
        {"frets": [-1, 1, 3, 3, 3, 1], "fingers": [0, 1, 2, 3, 4, 1], "baseFret": 8, "barres": [1], "midi": [53, 60, 65, 69, 72]},
        {"frets": [-1, 3, 2, 0, 1], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": 1, "barres": [], "midi": [48, 52, 55, 60]},
        {"frets": [-1, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": 1, "barres": [], "midi": [48, 52, 55, 60, 200]},
        {"frets": [-1, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": "1", "barres": [], "midi": [48, 52, 55, 60, 64]},
        {"frets": [-1, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": 1, "midi": [48, 52, 55, 60, 64]},
        {"frets": [-1, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": 1, "barres": [], "midi": [48, 52, 55, 60]},
        "not a position"
      ]},
      {"key": "C", "suffix": "minor", "positions": [
        {"frets": [-1, 3, 1, 0, 1, 3], "fingers": [0, 3, 1, 0, 2, 4], "baseFret": 1, "barres": [], "midi": [48, 51, 55, 60, 67]}
      ]},
      {"key": "C", "suffix": "broken", "positions": "none"}
    ],
    "Csharp": [
      {"key": "C#", "suffix": "major", "positions": [
        {"frets": [-1, -1, 3, 1, 2, 1], "fingers": [0, 0, 3, 1, 2, 1], "baseFret": 1, "barres": [1], "midi": [56, 61, 65, 68]}
      ]}
    ]
  }
})";

using ChordsDbTest = StorageFixture;
// Republishes the fixture's dropSingletons as a public member so that the free function
// storedBookmarkKeys, which is no fixture itself, can call it. The struct is only a name to call
// through and is not instantiated here.
struct StorageFixtureAccess : StorageFixture {
    using StorageFixture::dropSingletons;
};

// The C major list has ten entries and four survive. The other six fail for one reason each: five
// frets, MIDI note 200, a base fret given as text, no barres field, four notes for five sounding
// strings, and an entry that is not an object.
TEST_F(ChordsDbTest, BuildsTheTreeAndSkipsMalformedPositions) {
    ChordsDb db(nlohmann::json::parse(kFixture));
    ASSERT_EQ(db.children().size(), 2u);
    EXPECT_EQ(db.children()[1].text, "C#");
    ASSERT_EQ(db.children()[1].children.size(), 1u);
    EXPECT_EQ(db.children()[1].children[0]->key, "C#");
    // The map behind db() uses the JSON's own name "Csharp", while the tree shows "C#" from the
    // key list. Both lead to the same chord types.
    EXPECT_EQ(db.db().at("Csharp"), db.children()[1].children);

    const auto& cTypes = db.children()[0].children;
    ASSERT_EQ(cTypes.size(), 2u);  // the chord type without positions is left out
    EXPECT_EQ(cTypes[0]->text(), "major");
    ASSERT_EQ(cTypes[0]->chords.size(), 4u);
    const CHordVO& first = *cTypes[0]->chords[0];
    EXPECT_EQ(first.barre, -1);
    EXPECT_EQ(first.baseFret, 1);
    EXPECT_EQ(first.midi, (std::vector<int>{48, 52, 55, 60, 64}));
    EXPECT_TRUE(first.renderKey);
    // The key is built from key, suffix, base fret, barre and the six frets. An empty barres list
    // becomes -1, which gives "1 -1" in the middle here.
    EXPECT_EQ(first.uniqKey, "C major 1 -1 -1,3,2,0,1,0");
    EXPECT_EQ(cTypes[0]->chords[1]->uniqKey, "C major 3 1 1,1,3,3,3,1");
    // These two agree on key, suffix, base fret 8 and barre 1, so only the frets at the end of the
    // key tell them apart. Without that part, bookmarking one would mark both.
    EXPECT_NE(cTypes[0]->chords[2]->uniqKey, cTypes[0]->chords[3]->uniqKey);
    // Four C major positions, one C minor and one C# major.
    EXPECT_EQ(db.tree().positionCount(), 6u);

    // Each position left out is named, counted from 1 in its list, with the reason.
    ChordTree tree = ChordsDb::parse(kFixture);
    // Rejected entries keep their place in the count, so the numbers match the source list: the
    // fifth entry is the first one dropped, and the tenth, the plain string, is the last.
    ASSERT_EQ(tree.dropped.size(), 6u);
    EXPECT_EQ(tree.dropped[0].first, "C major position 5");
    EXPECT_EQ(tree.dropped[0].second, "5 frets, not 6");
    EXPECT_EQ(tree.dropped[1].second, "MIDI note 200 is outside 12..107");
    EXPECT_EQ(tree.dropped[5].first, "C major position 10");
}

// The texts fail at different stages: no JSON at all, JSON that is not an object, keys of the
// wrong type, no chord map, and JSON cut off in the middle. In each case parse must return an
// empty tree and fill in the error text; an exception escaping from it would fail the test.
TEST_F(ChordsDbTest, GarbageGivesAnEmptyTreeWithAReason) {
    for (const char* text : {"", "[1,2]", "{\"keys\": 3}", "{\"keys\": [\"C\"]}", "{\"keys\": [\"C\"], \"chords\": "}) {
        std::string error;
        ChordTree tree = ChordsDb::parse(text, &error);
        EXPECT_TRUE(tree.children.empty()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // A key missing from the chord map is listed without chord types.
    std::string error;
    // The number 5 is not a key name and is skipped without an error, so only "D" is listed.
    ChordTree tree = ChordsDb::parse(R"({"keys": ["D", 5], "chords": {}})", &error);
    ASSERT_EQ(tree.children.size(), 1u);
    EXPECT_TRUE(tree.children[0].children.empty());
    EXPECT_TRUE(error.empty());
}

// One C major chord type: a good position, then the position under test.
std::string withPosition(const std::string& position) {
    // The good position comes first, so the one under test is reported as "C major position 2".
    // The text is pasted in unchecked, which lets a caller pass several positions joined by
    // commas.
    return R"({"keys": ["C"], "chords": {"C": [{"key": "C", "suffix": "major", "positions": [
        {"frets": [-1, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": 1, "barres": [], "midi": [48, 52, 55, 60, 64]},
        )" +
           position + "]}]}}";
}

// Each failing case damages one field and keeps the rest consistent, so the expected reason can
// only come from that field. That includes the note count: a case whose first string is not muted
// lists six MIDI notes, not five. The value 2147483648 is one more than an int holds, so it is
// refused as not being a whole number list before the range check is reached.
TEST_F(ChordsDbTest, NumbersOutOfTheirRangesDropThePositionAndTheRestLoads) {
    // {position, why it is left out, or "" when it loads}
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"frets": [-2147483648, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": 1, "barres": [], "midi": [48, 52, 55, 60, 64, 67]})",
         "fret -2147483648 is outside -1..4"},
        {R"({"frets": [-2, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": 1, "barres": [], "midi": [48, 52, 55, 60, 64, 67]})",
         "fret -2 is outside -1..4"},
        {R"({"frets": [5, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": 1, "barres": [], "midi": [48, 52, 55, 60, 64, 67]})",
         "fret 5 is outside -1..4"},
        {R"({"frets": [-1, 3, 2, 0, 1, 0], "fingers": [0, 5, 2, 0, 1, 0], "baseFret": 1, "barres": [], "midi": [48, 52, 55, 60, 64]})",
         "finger 5 is outside 0..4"},
        {R"({"frets": [-1, 3, 2, 0, 1, 0], "fingers": [0, -2147483648, 2, 0, 1, 0], "baseFret": 1, "barres": [], "midi": [48, 52, 55, 60, 64]})",
         "finger -2147483648 is outside 0..4"},
        {R"({"frets": [-1, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": 0, "barres": [], "midi": [48, 52, 55, 60, 64]})",
         "base fret 0 is outside 1..24"},
        {R"({"frets": [-1, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": 25, "barres": [], "midi": [48, 52, 55, 60, 64]})",
         "base fret 25 is outside 1..24"},
        {R"({"frets": [-1, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": -2147483648, "barres": [], "midi": [48, 52, 55, 60, 64]})",
         "base fret -2147483648 is outside 1..24"},
        {R"({"frets": [-1, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": 1, "barres": [0], "midi": [48, 52, 55, 60, 64]})",
         "barre 0 is outside 1..4"},
        {R"({"frets": [-1, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": 1, "barres": [1, -2147483648], "midi": [48, 52, 55, 60, 64]})",
         "barre -2147483648 is outside 1..4"},
        {R"({"frets": [-1, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": 1, "barres": [], "midi": [48, 52, 55, 60, -2147483648]})",
         "MIDI note -2147483648 is outside 12..107"},
        {R"({"frets": [-1, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": 1, "barres": [], "midi": [48, 52, 55, 60, 2147483648]})",
         "\"midi\" is not a list of whole numbers"},
        // The ends of each range load.
        {R"({"frets": [-1, 4, 0, 1, 4, 4], "fingers": [0, 4, 0, 1, 4, 4], "baseFret": 24, "barres": [4, 1], "midi": [12, 50, 60, 70, 107]})",
         ""},
    };
    for (const auto& [position, why] : cases) {
        ChordTree tree = ChordsDb::parse(withPosition(position));
        ASSERT_EQ(tree.children.size(), 1u) << position;
        // at(0) throws if the chord type was not built, which fails the test cleanly instead of
        // reading past the end. The reference stays valid because tree lives until the end of the
        // round.
        const auto& type = *tree.children[0].children.at(0);
        if (why.empty()) {
            EXPECT_TRUE(tree.dropped.empty()) << position;
            ASSERT_EQ(type.chords.size(), 2u) << position;
            // The barres list here is [4, 1], and the single barre kept from it is 4, not the
            // lower 1.
            EXPECT_EQ(type.chords[1]->barre, 4);
            continue;
        }
        // One bad position must not take its neighbour with it: the good position in front still
        // loads.
        EXPECT_EQ(type.chords.size(), 1u) << position;
        ASSERT_EQ(tree.dropped.size(), 1u) << position;
        EXPECT_EQ(tree.dropped[0].first, "C major position 2");
        EXPECT_EQ(tree.dropped[0].second, why);
    }
}

TEST_F(ChordsDbTest, LoadingNamesTheFileAndEachPositionLeftOutOnce) {
    const auto file = dir / "guitar.json";
    // The stream is a temporary that closes at the end of the statement, so the text is completely
    // on disk before loadFile opens it. Each call replaces the previous contents.
    auto write = [&](const std::string& text) { std::ofstream(file) << text; };
    const std::string bad =
        R"({"frets": [-2147483648, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": 1, "barres": [], "midi": [48, 52, 55, 60, 64, 67]})";
    write(withPosition(bad));
    // The capture has to start before the load, since the messages are printed while loading. The
    // whole output is compared, so an extra line or a repeated one fails too.
    testing::internal::CaptureStderr();
    auto db = ChordsDb::loadFile(file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tuner: chord database " + file.string() +
                  ": C major position 2 left out: fret -2147483648 is outside -1..4\n");
    EXPECT_EQ(db->tree().positionCount(), 1u);

    // A file damaged all through gives a bounded number of lines, the last a count.
    std::string many = bad;
    // Together with the first copy this makes 25 bad positions, numbered 2 to 26 because the good
    // one is number 1.
    for (int i = 0; i < 24; ++i) many += ", " + bad;
    write(withPosition(many));
    testing::internal::CaptureStderr();
    db = ChordsDb::loadFile(file);
    const std::string err = testing::internal::GetCapturedStderr();
    // Ten positions are named, 2 to 11, and the eleventh line counts the rest: 25 - 10 = 15.
    // Position 12 is therefore the first that must not appear by name.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 11) << err;
    EXPECT_NE(err.find("C major position 11 left out"), std::string::npos) << err;
    EXPECT_EQ(err.find("C major position 12 left out"), std::string::npos) << err;
    EXPECT_NE(err.find("tuner: chord database " + file.string() + ": 15 more left out\n"), std::string::npos) << err;
    EXPECT_EQ(db->tree().positionCount(), 1u);
}

// Positions 2 and 3 of C major are used because they differ only in their frets, which makes them
// the pair most easily confused in the store.
TEST_F(ChordsDbTest, BookmarksSurviveARestartAndKeepPositionsApart) {
    auto json = nlohmann::json::parse(kFixture);
    {
        ChordsDb db(json);
        const auto& major = db.children()[0].children[0]->chords;
        EXPECT_TRUE(db.getBookmarks().empty());
        // Removing what is not there counts as success, and it must not create the file as a side
        // effect.
        EXPECT_TRUE(db.removeBookmark(*major[0]));  // not bookmarked: nothing written
        EXPECT_FALSE(std::filesystem::exists(dir / (ChordsDb::SO_NAME + ".amf3")));
        EXPECT_TRUE(db.addBookmark(*major[2]));
        EXPECT_TRUE(db.addBookmark(*major[3]));  // same base fret and barre: still its own bookmark
        // The store is keyed by uniqKey, so adding the same position again overwrites its entry
        // and the count stays at 2.
        EXPECT_TRUE(db.addBookmark(*major[3]));  // again: replaces itself
        EXPECT_TRUE(db.isBookmarked(*major[2]));
        EXPECT_FALSE(db.isBookmarked(*major[0]));
        EXPECT_EQ(db.getBookmarks().size(), 2u);
    }
    // Takes the place of a restart. The first database has already gone out of scope; dropping the
    // shared objects as well makes the next one depend on what was written to disk.
    dropSingletons();
    ChordsDb db(json);
    const auto& major = db.children()[0].children[0]->chords;
    EXPECT_TRUE(db.isBookmarked(*major[2]));
    EXPECT_TRUE(db.isBookmarked(*major[3]));
    auto marks = db.getBookmarks();
    ASSERT_EQ(marks.size(), 2u);
    for (const auto& m : marks) {
        EXPECT_TRUE(m->renderKey);
        // Either key is accepted because the order in which bookmarks come back is not part of
        // what is tested.
        EXPECT_TRUE(m->uniqKey == major[2]->uniqKey || m->uniqKey == major[3]->uniqKey);
        EXPECT_EQ(m->frets.size(), 6u);
    }
    EXPECT_TRUE(db.removeBookmark(*major[2]));
    EXPECT_FALSE(db.isBookmarked(*major[2]));
    EXPECT_TRUE(db.isBookmarked(*major[3]));
}

// Eleven damaged records are planted beside one good bookmark, written to disk and read by a new
// database. The good one must come back alone, while the damaged ones are reported and left in the
// store.
TEST_F(ChordsDbTest, StoredRecordsAreCheckedWhenReadBack) {
    ChordsDb db(nlohmann::json::parse(kFixture));
    const CHordVO& good = *db.children()[0].children[0]->chords[0];
    db.addBookmark(good);
    // Damaged records next to the good one: wrong types, a fractional fret, wrong length,
    // MIDI out of range.
    auto so = rt::LocalObject::getLocal(ChordsDb::SO_NAME);
    // The dictionary is the store's own, not a copy, so the records set on it below are what flush
    // writes.
    auto dict = so->data().get(ChordsDb::BOOKMARKS).asDictionary();
    // Every damaged record begins as a fresh toValue() of the good one, so each carries a single
    // fault and none inherits the damage of another.
    rt::Value bad1 = good.toValue();
    bad1.set("midi", rt::Value::array());
    rt::Value bad2 = good.toValue();
    bad2.set("baseFret", "one");
    rt::Value bad3 = good.toValue();
    // Note 5 lies below the lowest allowed note, 12. The list keeps its length, so only the range
    // check can refuse it.
    bad3.asObject()->find("midi")->asArray()->dense[0] = rt::Value(5);
    dict->set(rt::Value("bad1"), bad1);
    dict->set(rt::Value("bad2"), bad2);
    dict->set(rt::Value("bad3"), bad3);
    dict->set(rt::Value("bad4"), rt::Value(42));
    rt::Value bad5 = good.toValue();
    bad5.set("baseFret", 1.5);  // not a fret number
    dict->set(rt::Value("bad5"), bad5);
    // Whole numbers out of their ranges; the lowest int once drew nothing (and overflowed).
    auto withList = [&](const char* field, std::size_t i, int v) {
        // Changes one element inside a list field and leaves the length alone.
        rt::Value r = good.toValue();
        r.asObject()->find(field)->asArray()->dense[i] = rt::Value(v);
        return r;
    };
    auto with = [&](const char* field, int v) {
        rt::Value r = good.toValue();
        r.set(field, v);
        return r;
    };
    // Index 1 is a string that sounds in the good record, at fret 3. A bad value there is tested
    // for its range without touching the muted string at index 0.
    dict->set(rt::Value("bad6"), withList("frets", 1, std::numeric_limits<int>::min()));
    dict->set(rt::Value("bad7"), withList("frets", 1, CHordVO::MAX_FRET + 1));
    dict->set(rt::Value("bad8"), withList("fingers", 1, -1));
    dict->set(rt::Value("bad9"), with("baseFret", std::numeric_limits<int>::min()));
    // A barre is either -1 for none or 1 to 4, so 0 falls in the gap between the two and needs its
    // own refusal; a plain test from -1 to 4 would let it through.
    dict->set(rt::Value("bad10"), with("barre", 0));
    dict->set(rt::Value("bad11"), with("barre", std::numeric_limits<int>::max()));
    ASSERT_TRUE(so->flush());
    const auto file = so->path();
    dropSingletons();
    // The capture covers both the constructor and the first getBookmarks, so the count of messages
    // holds whichever of the two reads a record first.
    testing::internal::CaptureStderr();
    ChordsDb again(nlohmann::json::parse(kFixture));
    auto marks = again.getBookmarks();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]->uniqKey, good.uniqKey);
    // One line for each record left out, naming the file and the bookmark; the records
    // stay in the store, and reading them again prints nothing.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 11) << err;
    EXPECT_NE(err.find("tuner: bookmarks " + file.string() +
                       ": bookmark \"bad6\" left out: fret -2147483648 is outside -1..4\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("bookmark \"bad10\" left out: barre 0 is neither -1 nor in 1..4"), std::string::npos) << err;
    EXPECT_NE(err.find("bookmark \"bad9\" left out: base fret -2147483648 is outside 1..24"), std::string::npos) << err;
    testing::internal::CaptureStderr();
    EXPECT_EQ(again.getBookmarks().size(), 1u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Twelve is the good bookmark plus the eleven damaged ones: skipping a record on reading does
    // not delete it.
    EXPECT_EQ(
        rt::LocalObject::getLocal(ChordsDb::SO_NAME)->data().get(ChordsDb::BOOKMARKS).asDictionary()->entries.size(),
        12u);
}

// A store as an earlier version wrote it: keys without the frets, "C major 8 1" naming the
// pair of positions at base fret 8 with the second of them stored (its record tells which),
// and a duplicate that a tap on the icon added under the new key for the position at base
// fret 3.
TEST_F(ChordsDbTest, BookmarksKeyedWithoutFretsAreMovedToTheirPositionsOnce) {
    // Four entries go in and three bookmarks come out, because two of the entries describe the
    // same position.
    auto json = nlohmann::json::parse(kFixture);
    std::string at3, minor;
    {
        // This database only supplies the positions. It is opened while the store is still empty,
        // and the old entries are planted afterwards, so the move to new keys happens in the next
        // database.
        ChordsDb db(json);
        const auto& major = db.children()[0].children[0]->chords;
        at3 = major[1]->uniqKey;
        minor = db.children()[0].children[1]->chords[0]->uniqKey;
        auto so = rt::LocalObject::getLocal(ChordsDb::SO_NAME);
        rt::Value dict = rt::Value::dictionary();
        // Writes the old key in both places where it appears, inside the record and as the
        // dictionary key. The frets in the record stay intact, and they are what later identifies
        // the position.
        auto oldStyle = [&](const CHordVO& c, const std::string& key) {
            rt::Value v = c.toValue();
            v.set("uniqKey", key);
            dict.asDictionary()->set(rt::Value(key), v);
        };
        // The old key fits positions 2 and 3 alike. The record holds the frets of position 3, so
        // the bookmark must end up there.
        oldStyle(*major[3], "C major 8 1");
        oldStyle(*major[1], "C major 3 1");
        // The new key for this position is already taken when "C major 3 1" is moved to it, so the
        // two entries must merge into one.
        dict.asDictionary()->set(rt::Value(at3), major[1]->toValue());
        oldStyle(*db.children()[0].children[1]->chords[0], "C minor 1 -1");
        so->data().set(ChordsDb::BOOKMARKS, dict);
        ASSERT_TRUE(so->flush());
    }
    dropSingletons();
    const auto file = dir / (ChordsDb::SO_NAME + ".amf3");
    {
        ChordsDb db(json);
        const auto& major = db.children()[0].children[0]->chords;
        EXPECT_TRUE(db.isBookmarked(*major[3]));  // the fingering stored, not the first of the pair
        EXPECT_FALSE(db.isBookmarked(*major[2]));
        EXPECT_TRUE(db.isBookmarked(*major[1]));
        EXPECT_TRUE(db.isBookmarked(*db.children()[0].children[1]->chords[0]));
        EXPECT_EQ(db.getBookmarks().size(), 3u);  // the duplicate is gone
        // Taken after the first opening has moved the keys. The second opening finds nothing left
        // to move and must leave the file's time as it is.
        const auto written = std::filesystem::last_write_time(file);
        dropSingletons();
        ChordsDb again(json);  // already in the new form: nothing is written
        EXPECT_EQ(std::filesystem::last_write_time(file), written);
        // The position still belongs to db, which is why db stays in scope here. The other
        // database recognises it by its uniqKey, not by the object.
        EXPECT_TRUE(again.removeBookmark(*major[1]));
        EXPECT_FALSE(again.isBookmarked(*major[1]));
    }
    dropSingletons();
    ChordsDb db(json);
    std::set<std::string> keys;
    for (const auto& m : db.getBookmarks()) keys.insert(m->uniqKey);
    const auto& major = db.children()[0].children[0]->chords;
    // The position at base fret 3 was stored twice at the start. One removal must be enough, with
    // no copy under the old key to bring it back.
    EXPECT_EQ(keys, (std::set<std::string>{major[3]->uniqKey, minor}));
    // Reads the stored dictionary directly, because getBookmarks leaves out records it cannot use
    // and could hide an old key that stayed behind.
    auto raw = rt::LocalObject::getLocal(ChordsDb::SO_NAME)->data().get(ChordsDb::BOOKMARKS).asDictionary();
    EXPECT_EQ(raw->entries.size(), 2u);
    EXPECT_FALSE(raw->find(rt::Value("C major 8 1")));
}

// Under the key that both positions at base fret 8 shared, a record without usable frets
// goes to the first of them, and one whose frets neither has stays where it is.
TEST_F(ChordsDbTest, AnOldKeyWhoseRecordTellsNoFingeringMovesOnlyWhenItHoldsNoFrets) {
    // Null and plain text count as no frets, so those records fall back to position 2, the first
    // of the pair. Changing the first fret to 2 gives 2,1,3,3,3,1, which matches neither position,
    // and an empty list matches neither as well; both stay under the old key.
    auto json = nlohmann::json::parse(kFixture);
    // {what the record's frets become, index of the position it moves to, -1 when it stays}
    const std::vector<std::pair<std::function<void(rt::Value&)>, int>> cases = {
        {[](rt::Value& v) { v.set("frets", rt::Value()); }, 2},
        {[](rt::Value& v) { v.set("frets", "1,3,3,2,1,1"); }, 2},
        {[](rt::Value& v) { v.asObject()->find("frets")->asArray()->dense[0] = rt::Value(2); }, -1},
        {[](rt::Value& v) { v.set("frets", rt::Value::array()); }, -1},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // The shared objects go before the folder is emptied, so the store of the previous round
        // is not carried over in memory into this one.
        dropSingletons();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        {
            ChordsDb db(json);
            // The record is made from position 3, yet the fallback goes to position 2. A move to 2
            // therefore shows that the position was not picked by some other trace left in the
            // record.
            rt::Value record = db.children()[0].children[0]->chords[3]->toValue();
            record.set("uniqKey", "C major 8 1");
            cases[i].first(record);
            rt::Value dict = rt::Value::dictionary();
            dict.asDictionary()->set(rt::Value("C major 8 1"), record);
            auto so = rt::LocalObject::getLocal(ChordsDb::SO_NAME);
            so->data().set(ChordsDb::BOOKMARKS, dict);
            ASSERT_TRUE(so->flush());
        }
        dropSingletons();
        // Output from opening the damaged store is captured and thrown away; this test looks only
        // at where the record ends up.
        testing::internal::CaptureStderr();
        ChordsDb db(json);
        testing::internal::GetCapturedStderr();
        const auto& major = db.children()[0].children[0]->chords;
        auto raw = rt::LocalObject::getLocal(ChordsDb::SO_NAME)->data().get(ChordsDb::BOOKMARKS).asDictionary();
        ASSERT_EQ(raw->entries.size(), 1u);
        // The old key must still exist exactly when the expected index is -1. The count of one
        // above also rules out a copy under both keys.
        EXPECT_EQ(raw->find(rt::Value("C major 8 1")) != nullptr, cases[i].second < 0);
        EXPECT_EQ(db.isBookmarked(*major[2]), cases[i].second == 2);
        EXPECT_FALSE(db.isBookmarked(*major[3]));
    }
}

// Runs the parser over the full database. The file is fetched separately, so a checkout without it
// skips the test instead of failing.
TEST_F(ChordsDbTest, ShippedDatabase) {
    auto file = std::filesystem::path(TUNER_SOURCE_DIR) / ChordsDb::FILE_PATH;
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "run scripts/setup to fetch the chord database";
    testing::internal::CaptureStderr();
    auto db = ChordsDb::loadFile(file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // nothing in it is left out
    ASSERT_EQ(db->children().size(), 12u);
    EXPECT_EQ(db->children()[1].text, "C#");
    EXPECT_EQ(db->children()[1].children.front()->key, "C#");
    // An exact count, so a database with more or fewer positions needs this number and the one at
    // the end of the test changed together.
    EXPECT_EQ(db->tree().positionCount(), 2069u);
    // Every position has a key of its own.
    std::set<std::string> keys;
    for (const auto& k : db->children())
        for (const auto& t : k.children)
            for (const auto& c : t->chords) keys.insert(c->uniqKey);
    // A set swallows repeats, so reaching the full count proves that no two positions share a key,
    // and so that no two would share a bookmark.
    EXPECT_EQ(keys.size(), 2069u);
}

// Returns the bookmarks as a new start would find them on disk. It drops the shared objects of the
// whole process on the way, so the tests call it last, after their own databases have done their
// work.
std::set<std::string> storedBookmarkKeys(const nlohmann::json& json) {
    StorageFixtureAccess::dropSingletons();
    ChordsDb db(json);
    std::set<std::string> keys;
    for (const auto& m : db.getBookmarks()) keys.insert(m->uniqKey);
    return keys;
}

// Two instances on one folder, each with the chord library open: bookmarks made in both
// stay, and one removed in either is gone for both.
TEST_F(ChordsDbTest, BookmarksMadeInTwoInstancesAreBothKept) {
    const auto json = nlohmann::json::parse(kFixture);
    // The first database must be open before the reset below, so that each of the two holds its
    // own view of the same file.
    ChordsDb a(json);
    rt::LocalObject::resetForTests();  // the second instance opens the file on its own
    ChordsDb b(json);
    const auto& major = a.children()[0].children[0]->chords;
    const CHordVO& minor = *a.children()[0].children[1]->chords[0];
    const CHordVO& sharp = *a.children()[1].children[0]->chords[0];
    ASSERT_TRUE(a.addBookmark(*major[0]));
    ASSERT_TRUE(b.addBookmark(minor));
    EXPECT_TRUE(b.isBookmarked(*major[0]));  // taken on when b saved
    ASSERT_TRUE(a.addBookmark(*major[1]));
    // At this point a still has position 0 in memory from its own earlier add. Its next save, for
    // the C# chord, has to take on the removal made by b instead of writing the bookmark back.
    ASSERT_TRUE(b.removeBookmark(*major[0]));
    ASSERT_TRUE(a.addBookmark(sharp));
    EXPECT_FALSE(a.isBookmarked(*major[0]));
    // What remains is the sum of both sides: position 1 and the C# chord from a, the minor chord
    // from b, without the removed position 0. A save that simply wrote its own list would lose one
    // side.
    EXPECT_EQ(storedBookmarkKeys(json), (std::set<std::string>{major[1]->uniqKey, minor.uniqKey, sharp.uniqKey}));
}

// A bookmarks file one byte short: the bookmarks come back from the backup, and the
// damaged file is still there, byte for byte, after the next bookmark. A store from
// before backups keeps the damaged file the same way and says where.
TEST_F(ChordsDbTest, ABookmarksFileDamagedByOneByteIsNeverLost) {
    const auto json = nlohmann::json::parse(kFixture);
    const auto file = dir / (ChordsDb::SO_NAME + ".amf3");
    const auto kept = dir / (ChordsDb::SO_NAME + ".amf3.damaged");
    for (bool withBackup : {true, false}) {
        SCOPED_TRACE(withBackup ? "with a backup" : "without a backup");
        // The test framework calls SetUp once per test, so the second round calls it by hand to
        // start anew. The paths above were computed before this call and are used in both rounds,
        // so they rely on the folder keeping its name.
        SetUp();
        std::string first, second, third;
        {
            ChordsDb db(json);
            const auto& chords = db.children()[0].children;
            first = chords[0]->chords[0]->uniqKey;
            second = chords[1]->chords[0]->uniqKey;
            third = chords[0]->chords[1]->uniqKey;
            ASSERT_TRUE(db.addBookmark(*chords[0]->chords[0]));
            ASSERT_TRUE(db.addBookmark(*chords[1]->chords[0]));
        }
        dropSingletons();
        // Deleting the backup recreates a store written before backups existed. It has to happen
        // after both bookmarks are saved, since a later save could write it again.
        if (!withBackup) std::filesystem::remove(dir / ChordsDb::BACKUP_PATH);
        auto damaged = *rt::readFileBytes(file);
        // Cutting off the last byte leaves the data incomplete, so the file can no longer be read
        // to its end.
        damaged.pop_back();
        ASSERT_TRUE(rt::writeFileAtomic(file, damaged));

        testing::internal::CaptureStderr();
        {
            ChordsDb db(json);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_NE(err.find("kept as " + kept.string()), std::string::npos) << err;
            // The two rounds expect opposite results from one line: the message speaks of empty
            // data only when there was no backup to restore from.
            EXPECT_EQ(err.find("empty data") == std::string::npos, withBackup) << err;
            // Both bookmarks return from the backup, so it must have been up to date with the
            // second add and not one save behind.
            EXPECT_EQ(db.getBookmarks().size(), withBackup ? 2u : 0u);
            ASSERT_TRUE(db.addBookmark(*db.children()[0].children[0]->chords[1]));
        }
        // Checked after another bookmark was saved, because that save writes a new file under the
        // usual name and must not touch the copy set aside.
        EXPECT_EQ(rt::readFileBytes(kept), damaged);
        const std::set<std::string> want =
            withBackup ? std::set<std::string>{first, second, third} : std::set<std::string>{third};
        EXPECT_EQ(storedBookmarkKeys(json), want);
    }
}

}  // namespace
