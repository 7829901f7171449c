/*
 * Builds the chord tree from JSON and keeps the bookmarks in a local object. loadFile reads the
 * text, parse decodes it, buildTree forms the tree, and the private constructor takes it over,
 * opens the bookmarks, moves old keys to uniqKey and reports records that fail the checks. No
 * method changes the tree after that, while the bookmark methods work on the dictionary inside
 * so_, which bookmarks() fetches anew for each call. Failures end in an empty tree, a null so_ or
 * a false result rather than stopping the program.
 */
#include "screeens/chords/ChordsDb.hpp"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

#include "runtime/core/Escape.hpp"
#include "runtime/storage/Amf3.hpp"
#include "runtime/storage/Folders.hpp"
#include "runtime/storage/LocalObject.hpp"

std::size_t ChordTree::chordTypeCount() const {
    std::size_t n = 0;
    for (const auto& k : children) n += k.children.size();
    return n;
}

// Counts the positions that passed the checks; those listed in `dropped` are not included.
std::size_t ChordTree::positionCount() const {
    std::size_t n = 0;
    for (const auto& k : children)
        for (const auto& t : k.children) n += t->chords.size();
    return n;
}

std::string ChordsDb::mapKey(const std::string& keyName) {
    std::string m = keyName;
    // "C#" gives "Csharp"; a name without "#", such as "Bb", is returned as it is.
    if (auto pos = m.find('#'); pos != std::string::npos) m.replace(pos, 1, "sharp");
    return m;
}

ChordTree ChordsDb::buildTree(const nlohmann::json& json, std::string* error) {
    ChordTree tree;
    // Every failure returns a fresh empty tree, so a caller never gets half a database together
    // with an error.
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return ChordTree{};
    };
    if (!json.is_object()) return fail("the chord database is not a JSON object");
    auto keys = json.find("keys");
    auto chords = json.find("chords");
    if (keys == json.end() || !keys->is_array()) return fail("the chord database has no list of keys");
    if (chords == json.end() || !chords->is_object()) return fail("the chord database has no chords");
    for (const auto& k : *keys) {
        if (!k.is_string()) continue;
        ChordKeyNode node{k.get<std::string>(), {}};
        std::string m = mapKey(node.text);
        auto list = chords->find(m);
        // A key without a list in `chords` still becomes a node, one with no chord types.
        if (list != chords->end() && list->is_array()) {
            for (const auto& chordType : *list) {
                if (!chordType.is_object()) continue;
                auto key = chordType.find("key");
                auto suffix = chordType.find("suffix");
                auto positions = chordType.find("positions");
                // Incomplete chord types are skipped without an entry in `dropped`, which holds
                // single positions only.
                if (key == chordType.end() || !key->is_string() || suffix == chordType.end() || !suffix->is_string() ||
                    positions == chordType.end() || !positions->is_array())
                    continue;
                auto row = std::make_shared<ChordPositions>(chordType, *positions);
                // Copied before the row is moved or let go, so the reasons survive even when all
                // positions of a chord type failed.
                for (const auto& [n, why] : row->dropped)
                    tree.dropped.emplace_back(row->key + " " + row->suffix + " position " + std::to_string(n), why);
                // A chord type without a usable position would show an empty panel.
                if (!row->chords.empty()) node.children.push_back(std::move(row));
            }
        }
        // Has to come before node is moved on the next line. Both containers then share the same
        // ChordPositions objects.
        tree.db[m] = node.children;
        tree.children.push_back(std::move(node));
    }
    return tree;
}

ChordTree ChordsDb::parse(std::string_view text, std::string* error) {
    // The last argument switches exceptions off: bad text yields a discarded value instead of a
    // throw.
    nlohmann::json json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) {
        if (error) *error = "the chord database is not valid JSON";
        return {};
    }
    return buildTree(json, error);
}

namespace {
// Enough to find the damage without flooding the terminal when a whole file is bad.
constexpr std::size_t kMaxDroppedLines = 10;

// One line for each entry left out of a file: "tuner: WHAT FILE: WHICH left out: WHY".
void reportDropped(const std::string& what, const std::filesystem::path& file,
                   const std::vector<std::pair<std::string, std::string>>& list) {
    const std::string where = "tuner: " + what + " " + rt::escapeBytes(file.string()) + ": ";
    for (std::size_t i = 0; i < list.size() && i < kMaxDroppedLines; ++i)
        std::cerr << where << rt::escapeBytes(list[i].first) << " left out: " << list[i].second << "\n";
    // With 12 entries the loop prints 10 lines and this one adds "2 more left out"; exactly 10
    // entries need no extra line.
    if (list.size() > kMaxDroppedLines) std::cerr << where << list.size() - kMaxDroppedLines << " more left out\n";
}
}  // namespace

ChordsDb::ChordsDb() : ChordsDb(ChordTree{}) {}

ChordsDb::ChordsDb(const nlohmann::json& json) : ChordsDb(buildTree(json)) {}

// The order matters: migration needs both the tree and the opened store, and the damage report
// comes last so that it names records by the keys they have after migration.
ChordsDb::ChordsDb(ChordTree tree) : tree_(std::move(tree)) {
    openBookmarks();
    migrateBookmarkKeys();
    reportDamagedBookmarks();
}

ChordsDb::~ChordsDb() = default;

std::shared_ptr<ChordsDb> ChordsDb::loadFile(const std::filesystem::path& file) {
    std::string why;
    auto text = rt::readTextFile(file, rt::kAppFileMaxBytes, &why);
    if (!text) {
        std::cerr << "tuner: the chord database: " << why << "; the chord library starts empty\n";
        return std::make_shared<ChordsDb>();
    }
    std::string error;
    auto tree = parse(*text, &error);
    // parse writes to `error` only when it fails, so an empty string means success.
    if (!error.empty())
        std::cerr << "tuner: " << error << " (" << file.string() << "); the chord library starts empty\n";
    reportDropped("chord database", file, tree.dropped);
    // The constructor that takes a tree is private and out of reach for std::make_shared, hence
    // the plain new.
    return std::shared_ptr<ChordsDb>(new ChordsDb(std::move(tree)));
}

void ChordsDb::openBookmarks() {
    rt::registerClassAlias(CHordVO::ALIAS);
    try {
        so_ = rt::LocalObject::getLocal(SO_NAME, BACKUP_PATH);
    } catch (...) {
        // The library still works without a store: getBookmarks is empty, isBookmarked is false
        // and addBookmark returns false.
        so_ = nullptr;
    }
}

namespace {
// The bookmark key as earlier versions formed it: without the frets.
std::string keyWithoutFrets(const CHordVO& c) {
    // Key "C", suffix "major", base fret 1 and barre 0 give "C major 1 0".
    return c.key + " " + c.suffix + " " + std::to_string(c.baseFret) + " " + std::to_string(c.barre);
}
}  // namespace

void ChordsDb::migrateBookmarkKeys() {
    rt::Value dict = bookmarks();
    if (!dict.isDictionary()) return;
    // Positions that share key, chord type, base fret and barre shared their old key.
    std::map<std::string, std::vector<const CHordVO*>> byOldKey;
    // The raw pointers refer to chords owned by tree_, which outlives this map. Filling it in tree
    // order makes front() the first position in the library.
    for (const auto& k : tree_.children)
        for (const auto& t : k.children)
            for (const auto& c : t->chords) byOldKey[keyWithoutFrets(*c)].push_back(c.get());
    auto& entries = dict.asDictionary()->entries;
    std::vector<std::pair<rt::Value, rt::Value>> moved;
    bool changed = false;
    for (auto it = entries.begin(); it != entries.end();) {
        // Keys that are not strings count as not found.
        auto found = it->first.isString() ? byOldKey.find(it->first.asString()) : byOldKey.end();
        const CHordVO* target = nullptr;
        if (found != byOldKey.end()) {
            // The stored frets tell the fingerings apart; a record without them gets the
            // first, and one whose frets none of them has names no position.
            if (auto frets = CHordVO::storedFrets(it->second)) {
                // If two fingerings share the key "C major 1 0", a record holding the second one's
                // frets moves to the second, not to the first.
                auto same = std::find_if(found->second.begin(), found->second.end(),
                                         [&](const CHordVO* c) { return c->frets == *frets; });
                if (same != found->second.end()) target = *same;
            } else {
                target = found->second.front();
            }
        }
        if (!target) {
            // Without a match the entry stays as it is, for example when the library does not hold
            // its position.
            ++it;
            continue;
        }
        // The new record comes from the library's position, not from the stored one. It waits in
        // `moved` because inserting while walking `entries` could upset the iterator or make the
        // loop meet its own additions.
        moved.emplace_back(rt::Value(target->uniqKey), target->toValue());
        it = entries.erase(it);
        changed = true;
    }
    // A bookmark already stored under the new key (tapped again in an earlier version)
    // is the newer one and stays.
    for (auto& [key, value] : moved)
        if (!dict.asDictionary()->find(key)) dict.asDictionary()->set(key, std::move(value));
    if (changed && !so_->flush()) std::cerr << "tuner: cannot write the bookmarks in their new form; kept in memory\n";
}

void ChordsDb::reportDamagedBookmarks() const {
    rt::Value dict = bookmarks();
    if (!dict.isDictionary()) return;
    std::vector<std::pair<std::string, std::string>> bad;
    for (const auto& [key, value] : dict.asDictionary()->entries) {
        std::string why;
        if (!CHordVO::fromValue(value, &why))
            bad.emplace_back(key.isString() ? "bookmark \"" + key.asString() + "\"" : "a bookmark", why);
    }
    reportDropped("bookmarks", so_->path(), bad);
}

rt::Value ChordsDb::bookmarks() const {
    // This is the null check for the other methods too: a dictionary can only come from an open
    // so_, so they use so_ afterwards without testing it again.
    if (!so_ || !so_->data().isObject()) return {};
    return so_->data().get(BOOKMARKS);
}

std::vector<std::shared_ptr<CHordVO>> ChordsDb::getBookmarks() const {
    std::vector<std::shared_ptr<CHordVO>> list;
    rt::Value dict = bookmarks();
    if (!dict.isDictionary()) return list;
    for (const auto& [key, value] : dict.asDictionary()->entries)
        if (auto c = CHordVO::fromValue(value)) list.push_back(std::make_shared<CHordVO>(std::move(*c)));
    return list;
}

bool ChordsDb::isBookmarked(const CHordVO& chord) const {
    rt::Value dict = bookmarks();
    return dict.isDictionary() && dict.asDictionary()->find(rt::Value(chord.uniqKey)) != nullptr;
}

bool ChordsDb::addBookmark(const CHordVO& chord) {
    // Without an open store the chord is not remembered, not even in memory.
    if (!so_ || !so_->data().isObject()) return false;
    rt::Value dict = bookmarks();
    if (!dict.isDictionary()) {
        dict = rt::Value::dictionary();
        // The code counts on dict and the stored value referring to one dictionary, so that the
        // chord set below is part of what flush writes.
        so_->data().set(BOOKMARKS, dict);
    }
    dict.asDictionary()->set(rt::Value(chord.uniqKey), chord.toValue());
    return so_->flush();
}

bool ChordsDb::removeBookmark(const CHordVO& chord) {
    // Nothing stored under the key means nothing to write, so removing a chord twice succeeds both
    // times.
    if (!isBookmarked(chord)) return true;
    bookmarks().asDictionary()->remove(rt::Value(chord.uniqKey));
    return so_->flush();
}
