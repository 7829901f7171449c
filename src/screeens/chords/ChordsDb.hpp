// The chord library: key -> chord type -> positions, built from the chord database
// file, and the user's bookmarks in the named local object "model.ChordsBookmarks" (with
// a backup copy beside it).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screeens/chords/CHordVO.hpp"
#include "screeens/chords/ChordPositions.hpp"

namespace rt {
class LocalObject;
}

// A key of the tree: its name as listed ("C#") and its chord types.
struct ChordKeyNode {
    std::string text;
    std::vector<std::shared_ptr<ChordPositions>> children;
};

struct ChordTree {
    std::vector<ChordKeyNode> children;
    // Chord-map key ("Csharp") to the same chord types.
    std::map<std::string, std::vector<std::shared_ptr<ChordPositions>>> db;

    // Each position left out: which ("C major position 2") and why.
    std::vector<std::pair<std::string, std::string>> dropped;

    std::size_t chordTypeCount() const;
    std::size_t positionCount() const;
};

class ChordsDb {
public:
    inline static const std::string SO_NAME = "model.ChordsBookmarks";
    inline static const std::string BOOKMARKS = "bookramrks";
    // The bookmarks' backup in the storage folder, rewritten with every save and read
    // when the bookmarks file is missing or damaged.
    inline static const std::string BACKUP_PATH = "model.ChordsBookmarks.amf3.bak";
    // Where the database lives in the application folder.
    inline static const std::string FILE_PATH = "assets/chords/guitar.json";

    // Builds the tree and opens the bookmarks. A value that is not a chord database
    // gives an empty tree.
    explicit ChordsDb(const nlohmann::json& json);
    // An empty library (no database) that still keeps bookmarks.
    ChordsDb();
    ~ChordsDb();

    // Reads and parses the file; when that fails the library is empty and the reason
    // goes to stderr, so start-up goes on. Each position left out gets a line there too.
    static std::shared_ptr<ChordsDb> loadFile(const std::filesystem::path& file);

    // The tree from database text; nothing but `error` filled when the text is not
    // JSON or not a chord database. Positions that fail CHordVO's checks are left out
    // and listed in the tree's `dropped`.
    static ChordTree parse(std::string_view text, std::string* error = nullptr);
    static ChordTree buildTree(const nlohmann::json& json, std::string* error = nullptr);

    const std::vector<ChordKeyNode>& children() const { return tree_.children; }
    const std::map<std::string, std::vector<std::shared_ptr<ChordPositions>>>& db() const { return tree_.db; }
    const ChordTree& tree() const { return tree_; }

    // The stored records, each with renderKey true; records that fail the checks are
    // left out (and named on stderr once, when the bookmarks open, but kept in the
    // store). The order is not defined.
    std::vector<std::shared_ptr<CHordVO>> getBookmarks() const;
    bool isBookmarked(const CHordVO& chord) const;
    // Both write the bookmarks at once; false when that write failed (the change stays
    // in memory and goes out with the next write).
    bool addBookmark(const CHordVO& chord);
    bool removeBookmark(const CHordVO& chord);

    // The chord-map key of a key name: its first "#" written "sharp".
    static std::string mapKey(const std::string& keyName);

private:
    explicit ChordsDb(ChordTree tree);
    void openBookmarks();
    // Bookmarks stored by earlier versions, keyed without the frets, get the key of the
    // position with the frets their record holds (the first in library order that the
    // key names when it holds none); the store is written back once.
    void migrateBookmarkKeys();
    void reportDamagedBookmarks() const;
    rt::Value bookmarks() const;

    ChordTree tree_;
    std::shared_ptr<rt::LocalObject> so_;
};
