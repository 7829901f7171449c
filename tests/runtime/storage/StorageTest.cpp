#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "runtime/storage/Amf3.hpp"
#include "runtime/storage/Folders.hpp"
#include "runtime/storage/LocalObject.hpp"

namespace fs = std::filesystem;
using rt::Value;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A fresh storage folder per test, and no local object left over from another test.
class StorageTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(TUNER_TEST_OUTPUT_DIR) / "storage" / info->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        rt::Folders::setStorageDir(dir);
        rt::LocalObject::resetForTests();
    }
    void TearDown() override {
        rt::LocalObject::resetForTests();
        rt::Folders::setStorageDir({});
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    }

    std::vector<std::string> listDir() const {
        std::vector<std::string> names;
        // The folder's lock file is no stored data.
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != rt::StorageLock::FILE_NAME) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Sets an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(Folders, StorageDirFollowsOptionThenEnvironmentThenXdg) {
    fs::path base = fs::path(TUNER_TEST_OUTPUT_DIR) / "folders";
    fs::remove_all(base);
    EnvVar noOverride("TUNER_STORAGE_DIR", nullptr);
    {
        EnvVar xdg("XDG_DATA_HOME", (base / "xdg").c_str());
        EXPECT_EQ(rt::Folders::storageDir(), base / "xdg" / "guitar-tuner");
        EXPECT_TRUE(fs::is_directory(base / "xdg" / "guitar-tuner"));  // created on first use
    }
    {
        EnvVar relative("XDG_DATA_HOME", "relative/dir");  // ignored, as XDG says
        EnvVar home("HOME", (base / "home").c_str());
        EXPECT_EQ(rt::Folders::storageDir(), base / "home" / ".local" / "share" / "guitar-tuner");
    }
    EnvVar env("TUNER_STORAGE_DIR", (base / "env").c_str());
    EXPECT_EQ(rt::Folders::storageDir(), base / "env");
    rt::Folders::setStorageDir(base / "option");
    EXPECT_EQ(rt::Folders::storageDir(), base / "option");
    rt::Folders::setStorageDir({});
    EXPECT_EQ(rt::Folders::storageDir(), base / "env");
}

TEST(Folders, AppDirFollowsOptionThenEnvironment) {
    EnvVar env("TUNER_APP_DIR", "/opt/tuner");
    EXPECT_EQ(rt::Folders::appDir(), fs::path("/opt/tuner"));
    rt::Folders::setAppDir("/elsewhere");
    EXPECT_EQ(rt::Folders::appDir(), fs::path("/elsewhere"));
    rt::Folders::setAppDir({});
    EnvVar unset("TUNER_APP_DIR", nullptr);
    EXPECT_EQ(rt::Folders::appDir(), fs::current_path());
}

TEST_F(StorageTest, WriteFileAtomicReplacesWholeFilesAndLeavesNoTemporaries) {
    fs::path f = dir / "save_1.dat";
    ASSERT_TRUE(rt::writeTextFileAtomic(f, "a much longer first version"));
    ASSERT_TRUE(rt::writeTextFileAtomic(f, "short"));
    EXPECT_EQ(rt::readTextFile(f), "short");
    EXPECT_EQ(listDir(), std::vector<std::string>{"save_1.dat"});

    // Failures: a missing folder, and a target that is a folder.
    EXPECT_FALSE(rt::writeTextFileAtomic(dir / "missing" / "x", "x"));
    fs::create_directory(dir / "sub");
    EXPECT_FALSE(rt::writeTextFileAtomic(dir / "sub", "x"));
    EXPECT_EQ(listDir(), (std::vector<std::string>{"save_1.dat", "sub"}));
}

TEST_F(StorageTest, ReadHelpers) {
    fs::path f = dir / "t.json";
    ASSERT_TRUE(rt::writeTextFileAtomic(f, "\xEF\xBB\xBF{\"a\": [1, 2]}"));
    EXPECT_EQ(rt::readTextFile(f), "{\"a\": [1, 2]}");
    auto j = rt::readJsonFile(f);
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["a"][1], 2);

    ASSERT_TRUE(rt::writeTextFileAtomic(f, "{\"a\": "));
    EXPECT_FALSE(rt::readJsonFile(f));
    EXPECT_FALSE(rt::readJsonFile(dir / "none.json"));
    EXPECT_FALSE(rt::readFileBytes(dir / "none"));
    EXPECT_FALSE(rt::readFileBytes(dir));  // a folder is not a file
}

TEST_F(StorageTest, LocalObjectOutlivesARestart) {
    rt::registerClassAlias("screeens.chords::CHordVO");
    auto so = rt::LocalObject::getLocal("model.ChordsBookmarks");
    ASSERT_TRUE(so);
    EXPECT_EQ(rt::LocalObject::getLocal("model.ChordsBookmarks"), so);  // one object per name
    EXPECT_TRUE(so->data().isObject());
    EXPECT_TRUE(so->data().asObject()->members.empty());

    Value rec = Value::object("screeens.chords::CHordVO");
    rec.asObject()->sealed = {"key", "suffix"};
    rec.asObject()->dynamic = false;
    rec.set("key", "C");
    rec.set("suffix", "major");
    Value dict = Value::dictionary();
    dict.asDictionary()->set(Value("C_major_0"), rec);
    so->data().set("bookramrks", dict);
    ASSERT_TRUE(so->flush());
    EXPECT_EQ(so->path(), dir / "model.ChordsBookmarks.amf3");
    EXPECT_EQ(listDir(), std::vector<std::string>{"model.ChordsBookmarks.amf3"});

    rt::LocalObject::resetForTests();
    auto again = rt::LocalObject::getLocal("model.ChordsBookmarks");
    ASSERT_TRUE(again);
    EXPECT_NE(again, so);
    EXPECT_TRUE(again->data().deepEquals(so->data()));
    auto back = again->data().get("bookramrks").asDictionary()->find(Value("C_major_0"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->asObject()->alias, "screeens.chords::CHordVO");

    again->clear();
    EXPECT_TRUE(again->data().asObject()->members.empty());
    EXPECT_TRUE(listDir().empty());
}

// A stored object that refers to itself is freed when the local object goes (a restart)
// or is cleared, as any other data.
TEST_F(StorageTest, SelfReferringStoredDataIsFreedWithItsLocalObject) {
    const Bytes selfRef = {0x0A, 0x0B, 0x01, 0x09, 's', 'e', 'l', 'f', 0x0A, 0x00, 0x01};  // o.self = o
    for (bool byClear : {false, true}) {
        SCOPED_TRACE(byClear ? "clear" : "restart");
        ASSERT_TRUE(rt::writeFileAtomic(dir / "model.UserData.amf3", selfRef));
        rt::LocalObject::resetForTests();
        std::weak_ptr<rt::ObjectData> watch;
        {
            auto so = rt::LocalObject::getLocal("model.UserData");
            ASSERT_TRUE(so->data().get("self").sameRef(so->data()));
            watch = so->data().asObject();
            if (byClear) so->clear();
        }
        if (!byClear) rt::LocalObject::resetForTests();
        EXPECT_TRUE(watch.expired());
    }
}

TEST_F(StorageTest, UnsafeNamesAreRefused) {
    for (const char* name :
         {"", "a/b", "/abs", "..", "../up", "a..b", ".hidden", "a\\b", "a b", "line\n", "x:y", "caf\xC3\xA9"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(rt::LocalObject::getLocal(name), nullptr);
    }
    EXPECT_EQ(rt::LocalObject::getLocal(std::string(201, 'a')), nullptr);
    for (const char* name : {"model.UserData", "RateButController", "dravlen_mirokat_model", "a-b"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(rt::LocalObject::getLocal(name), nullptr);
    }
    EXPECT_TRUE(listDir().empty());  // opening writes nothing
}

// A file that cannot be used is moved aside as the object opens, byte for byte, and the
// message names where; a second one damaged later does not replace the first.
TEST_F(StorageTest, UnreadableStoredFileGivesEmptyDataAndIsKeptBesideIt) {
    const Bytes broken = {0x0A, 0x0B, 0x01, 0x03, 'a'};  // cut off inside a member
    const Bytes notObject = {0x06, 0x03, 'x'};             // a string
    fs::path f = dir / "model.UserData.amf3";
    fs::path kept = dir / "model.UserData.amf3.damaged", kept2 = dir / "model.UserData.amf3.damaged-2";
    ASSERT_TRUE(rt::writeFileAtomic(f, broken));
    testing::internal::CaptureStderr();
    auto so = rt::LocalObject::getLocal("model.UserData");
    ASSERT_TRUE(so);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("storage: " + f.string() + ": ", 0), 0u) << err;
    EXPECT_NE(err.find("; the damaged file is kept as " + kept.string() + ", starting with empty data\n"),
              std::string::npos)
        << err;
    EXPECT_TRUE(so->data().asObject()->members.empty());
    EXPECT_EQ(rt::readFileBytes(kept), broken);

    so->data().set("isAgreed", true);
    ASSERT_TRUE(so->flush());
    EXPECT_EQ(rt::readFileBytes(kept), broken);
    ASSERT_TRUE(rt::writeFileAtomic(f, notObject));
    rt::LocalObject::resetForTests();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(rt::LocalObject::getLocal("model.UserData")->data().asObject()->members.empty());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not an object; the damaged file is kept as " + kept2.string()),
              std::string::npos);
    EXPECT_EQ(rt::readFileBytes(kept), broken);
    EXPECT_EQ(rt::readFileBytes(kept2), notObject);
}

// With a backup, a stored file that is damaged (one byte short), not an object or gone
// comes back as the last save left it; the damaged one is kept all the same. A backup
// that is damaged too gives empty data, and the file is still kept.
TEST_F(StorageTest, BackupBringsBackADamagedOrMissingFile) {
    const fs::path main = dir / "model.ChordsBookmarks.amf3", backup = dir / "model.ChordsBookmarks.amf3.bak";
    const fs::path kept = dir / "model.ChordsBookmarks.amf3.damaged";
    struct Case {
        const char* name;
        bool backupDamaged;
        std::function<void(Bytes&)> damage;  // what becomes of the saved file; empty: removed
    };
    const Case cases[] = {
        {"one byte short", false, [](Bytes& b) { b.pop_back(); }},
        {"not an object", false, [](Bytes& b) { b = {0x04, 0x05}; }},
        {"removed", false, nullptr},
        {"both damaged", true, [](Bytes& b) { b.pop_back(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto so = rt::LocalObject::getLocal("model.ChordsBookmarks", "model.ChordsBookmarks.amf3.bak");
        so->data().set("marks", "C major");
        ASSERT_TRUE(so->flush());
        const Bytes saved = *rt::readFileBytes(main);
        EXPECT_EQ(rt::readFileBytes(backup), saved);
        Bytes damaged = saved;
        if (c.damage) {
            c.damage(damaged);
            ASSERT_TRUE(rt::writeFileAtomic(main, damaged));
        } else {
            fs::remove(main);
        }
        if (c.backupDamaged) {
            ASSERT_TRUE(rt::writeFileAtomic(backup, damaged));
        }
        rt::LocalObject::resetForTests();
        testing::internal::CaptureStderr();
        auto again = rt::LocalObject::getLocal("model.ChordsBookmarks", "model.ChordsBookmarks.amf3.bak");
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.backupDamaged) {
            EXPECT_TRUE(again->data().asObject()->members.empty());
            EXPECT_NE(err.find("starting with empty data"), std::string::npos) << err;
        } else {
            EXPECT_EQ(again->data().get("marks"), Value("C major"));
            EXPECT_NE(err.find("; restored from the backup " + backup.string()), std::string::npos) << err;
            EXPECT_EQ(err.find("empty data"), std::string::npos) << err;
            EXPECT_EQ(rt::readFileBytes(main), saved);  // whole again
        }
        if (c.damage) {
            EXPECT_NE(err.find("kept as " + kept.string()), std::string::npos) << err;
            EXPECT_EQ(rt::readFileBytes(kept), damaged);
        }
        // The next save keeps the damaged copy as it is.
        again->data().set("more", 1);
        ASSERT_TRUE(again->flush());
        if (c.damage) {
            EXPECT_EQ(rt::readFileBytes(kept), damaged);
        }
        EXPECT_EQ(rt::readFileBytes(backup), rt::readFileBytes(main));
    }
}

TEST_F(StorageTest, FailedFlushIsReportedAndKeepsTheStoredFile) {
    auto so = rt::LocalObject::getLocal("RateButController");
    ASSERT_TRUE(so);
    so->data().set("rated", true);
    ASSERT_TRUE(so->flush());
    auto stored = rt::readFileBytes(so->path());

    // Data that AMF3 cannot carry: the old file stays as it was.
    so->data().set("", 1);
    EXPECT_FALSE(so->flush());
    EXPECT_EQ(rt::readFileBytes(so->path()), stored);
    so->data().asObject()->remove("");

    // The storage folder replaced by a file.
    fs::remove_all(dir);
    { std::ofstream(dir) << "not a folder"; }
    EXPECT_FALSE(so->flush());
    EXPECT_EQ(so->data().get("rated"), Value(true));         // still in memory
    EXPECT_EQ(rt::LocalObject::getLocal("other"), nullptr);  // an unusable folder opens nothing
    fs::remove(dir);
    fs::create_directories(dir);
    EXPECT_TRUE(so->flush());
}

namespace {

// A full disk or a blocked file: the first failed save says so in one line, later ones
// are quiet, and the data is saved by the next flush that can write.
TEST_F(StorageTest, FailedSaveIsReportedOnceAndRetriedAtTheNextFlush) {
    auto so = rt::LocalObject::getLocal("model.ChordsBookmarks");
    ASSERT_TRUE(so);
    ASSERT_TRUE(so->flush());  // a save that works clears an earlier report
    fs::remove(so->path());
    // A folder in the file's place makes the rename fail, as a full disk makes the write fail.
    fs::create_directories(so->path() / "blocker");
    testing::internal::CaptureStderr();
    so->data().set("a", 1);
    EXPECT_FALSE(so->flush());
    so->data().set("b", 2);
    EXPECT_FALSE(so->flush());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "storage: cannot save " + so->path().string() +
                  ": Is a directory; the changes are kept in memory and saved again at the next change\n");

    fs::remove_all(so->path());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(so->flush());
    rt::LocalObject::resetForTests();
    EXPECT_EQ(rt::LocalObject::getLocal("model.ChordsBookmarks")->data().get("b"), Value(2));
    // Failing again after a success is reported again.
    fs::remove(rt::LocalObject::getLocal("model.ChordsBookmarks")->path());
    fs::create_directories(rt::LocalObject::getLocal("model.ChordsBookmarks")->path() / "blocker");
    rt::LocalObject::getLocal("model.ChordsBookmarks")->data().set("c", 3);
    EXPECT_FALSE(rt::LocalObject::getLocal("model.ChordsBookmarks")->flush());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot save"), std::string::npos);
}

TEST_F(StorageTest, StaleTemporariesAreRemovedWhenTheObjectOpens) {
    // The id of a process that has ended.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string self = std::to_string(::getpid()), dead = std::to_string(child);
    const std::vector<std::string> removed = {"x.amf3.tmp-" + self + "-3", "x.amf3.tmp-" + dead + "-0"};
    const std::vector<std::string> kept = {
        "other.amf3.tmp-" + dead + "-0",  // another object's
        "x.amf3.tmp-1-0",                 // a process that still runs
        "x.amf3.tmp-" + dead,             // not a name we write
        "x.amf3.tmp-a-1",
    };
    for (const auto& n : removed) std::ofstream(dir / n) << "half";
    for (const auto& n : kept) std::ofstream(dir / n) << "half";
    ASSERT_TRUE(rt::LocalObject::getLocal("x"));
    std::vector<std::string> want = kept;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(listDir(), want);
}

}  // namespace

namespace {

Value dictOf(std::initializer_list<std::pair<const char*, Value>> entries) {
    Value d = Value::dictionary();
    for (const auto& [k, v] : entries) d.asDictionary()->set(Value(k), v);
    return d;
}

Value record(const char* key, int fret) {
    Value r = Value::object();
    r.set("key", key);
    r.set("fret", fret);
    return r;
}

// Two instances of the app on one folder, as two objects of one name: each opened the
// file before the other saved.
struct TwoInstances {
    std::shared_ptr<rt::LocalObject> a, b;
    explicit TwoInstances(const std::function<void(Value&)>& before) {
        auto first = rt::LocalObject::getLocal("settings");
        before(first->data());
        EXPECT_TRUE(first->flush());
        rt::LocalObject::resetForTests();
        a = rt::LocalObject::getLocal("settings");
        rt::LocalObject::resetForTests();
        b = rt::LocalObject::getLocal("settings");
    }
    static Value stored() {
        rt::LocalObject::resetForTests();
        return rt::LocalObject::getLocal("settings")->data();
    }
};

}  // namespace

// A save writes what this process changed over what the file holds now: a process that
// changed nothing writes nothing, members and dictionary entries set or removed in either
// instance survive the other's save, and a record is replaced whole.
TEST_F(StorageTest, FlushMergesThisProcessesChangesIntoWhatTheFileHoldsNow) {
    auto base = [](Value& d) {
        d.set("notation", "A B C");
        d.set("marks", dictOf({{"C", record("C", 0)}, {"D", record("D", 2)}}));
        d.set("rated", record("stars", 3));
    };
    {
        SCOPED_TRACE("nothing changed");
        TwoInstances two(base);
        two.a->data().set("notation", "A H C");
        ASSERT_TRUE(two.a->flush());
        const auto bytes = rt::readFileBytes(two.a->path());
        const auto written = fs::last_write_time(two.a->path());
        two.b->data().set("notation", "A B C");  // set to what it already held: no change
        ASSERT_TRUE(two.b->flush());
        EXPECT_EQ(rt::readFileBytes(two.a->path()), bytes);
        EXPECT_EQ(fs::last_write_time(two.a->path()), written);
        EXPECT_EQ(TwoInstances::stored().get("notation"), Value("A H C"));
    }
    {
        SCOPED_TRACE("both change");
        SetUp();
        TwoInstances two(base);
        auto aMarks = two.a->data().get("marks").asDictionary();
        aMarks->set(Value("E"), record("E", 0));  // a bookmark added in each
        aMarks->remove(Value("C"));               // and one removed
        Value rated = record("stars", 5);
        two.a->data().set("rated", rated);
        two.a->data().set("tuning", "drop D");
        ASSERT_TRUE(two.a->flush());
        auto bMarks = two.b->data().get("marks").asDictionary();
        bMarks->set(Value("F"), record("F", 1));
        bMarks->set(Value("D"), record("D", 7));  // changed here only
        two.b->data().asObject()->remove("notation");
        Value bRated = Value::object();
        bRated.set("time", 9);
        two.b->data().set("rated", bRated);
        ASSERT_TRUE(two.b->flush());
        // b took on a's changes as well.
        EXPECT_EQ(two.b->data().get("tuning"), Value("drop D"));
        const Value s = TwoInstances::stored();
        EXPECT_TRUE(s.deepEquals(two.b->data()));
        EXPECT_EQ(s.get("tuning"), Value("drop D"));
        EXPECT_TRUE(s.get("notation").isUndefined());
        // The later save's record, whole: no "stars" of the other's.
        EXPECT_TRUE(s.get("rated").deepEquals(bRated));
        std::vector<std::string> keys;
        for (const auto& [k, v] : s.get("marks").asDictionary()->entries) keys.push_back(k.asString());
        EXPECT_EQ(keys, (std::vector<std::string>{"D", "F", "E"}));
        EXPECT_TRUE(s.get("marks").asDictionary()->find(Value("D"))->deepEquals(record("D", 7)));
        // A later save of a, which changed nothing since, keeps all of it.
        ASSERT_TRUE(two.a->flush());
        EXPECT_TRUE(TwoInstances::stored().deepEquals(s));
    }
}

// Processes saving the same file at once each add their own entries: with the lock and
// the merge, none is lost and the file always decodes.
TEST_F(StorageTest, ConcurrentSavesOfManyProcessesLoseNothing) {
    ASSERT_TRUE(rt::LocalObject::getLocal("model.ChordsBookmarks", "model.ChordsBookmarks.amf3.bak"));
    rt::LocalObject::resetForTests();
    constexpr int processes = 6, each = 15;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t child = ::fork();
        if (child == 0) {
            rt::LocalObject::resetForTests();
            auto so = rt::LocalObject::getLocal("model.ChordsBookmarks", "model.ChordsBookmarks.amf3.bak");
            bool ok = so != nullptr;
            for (int i = 0; ok && i < each; ++i) {
                Value marks = so->data().get("marks");
                if (!marks.isDictionary()) {
                    marks = Value::dictionary();
                    so->data().set("marks", marks);
                }
                marks.asDictionary()->set(Value(std::to_string(p) + "-" + std::to_string(i)), record("C", i));
                ok = so->flush();
            }
            ::_exit(ok ? 0 : 1);
        }
        ASSERT_GT(child, 0);
        children.push_back(child);
    }
    for (pid_t c : children) {
        int status = 0;
        ::waitpid(c, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    rt::LocalObject::resetForTests();
    auto so = rt::LocalObject::getLocal("model.ChordsBookmarks", "model.ChordsBookmarks.amf3.bak");
    ASSERT_TRUE(so->data().get("marks").isDictionary());
    EXPECT_EQ(so->data().get("marks").asDictionary()->entries.size(), std::size_t(processes * each));
    EXPECT_EQ(rt::readFileBytes(so->path()), rt::readFileBytes(so->backupPath()));
}

// A replaced file keeps its mode and owner; a new one is made as always (0644 less the umask).
TEST_F(StorageTest, ReplacedFileKeepsItsModeAndOwner) {
    const fs::path f = dir / "settings.amf3";
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(rt::writeTextFileAtomic(f, "new"));
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms(0644));
    for (unsigned mode : {0600u, 0640u, 0444u, 0664u}) {
        SCOPED_TRACE(mode);
        fs::permissions(f, fs::perms(mode));
        ASSERT_TRUE(rt::writeTextFileAtomic(f, "saved " + std::to_string(mode)));
        EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms(mode));
        EXPECT_EQ(rt::readTextFile(f), "saved " + std::to_string(mode));
    }
    ::umask(mask);
    // Giving a file to another owner takes root; others keep what they can.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(f.c_str(), 4321, 4322), 0);
        ASSERT_TRUE(rt::writeTextFileAtomic(f, "owned"));
        struct stat st {};
        ASSERT_EQ(::stat(f.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4322u);
    }
}

// A file that cannot be saved is reported once until it is saved, however many other
// files are saved in between (a copy in a folder that can still be written).
TEST_F(StorageTest, FailedSaveIsReportedOncePerFileUntilItIsSaved) {
    const fs::path blocked = dir / "main.amf3", other = dir / "copy.dat";
    fs::create_directories(blocked / "blocker");
    const Bytes bytes = {1, 2, 3};
    testing::internal::CaptureStderr();
    for (int change = 0; change < 5; ++change) {
        EXPECT_FALSE(rt::writeStoredFile(blocked, bytes));
        EXPECT_TRUE(rt::writeStoredFile(other, bytes));
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "storage: cannot save " + blocked.string() +
                       ": Is a directory; the changes are kept in memory and saved again at the next change\n");
    // Saved once, its next failure is news again.
    fs::remove_all(blocked);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(rt::writeStoredFile(blocked, bytes));
    fs::remove(blocked);
    fs::create_directories(blocked / "blocker");
    EXPECT_FALSE(rt::writeStoredFile(blocked, bytes));
    EXPECT_FALSE(rt::writeStoredFile(blocked, bytes));
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}
