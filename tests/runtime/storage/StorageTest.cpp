#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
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
        for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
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

TEST_F(StorageTest, UnreadableStoredFileGivesEmptyDataAndIsKeptUntilAFlush) {
    const Bytes broken = {0x0A, 0x0B, 0x01, 0x03, 'a'};  // cut off inside a member
    fs::path f = dir / "model.UserData.amf3";
    ASSERT_TRUE(rt::writeFileAtomic(f, broken));
    auto so = rt::LocalObject::getLocal("model.UserData");
    ASSERT_TRUE(so);
    EXPECT_TRUE(so->data().asObject()->members.empty());
    EXPECT_EQ(rt::readFileBytes(f), broken);

    so->data().set("isAgreed", true);
    ASSERT_TRUE(so->flush());
    rt::LocalObject::resetForTests();
    EXPECT_EQ(rt::LocalObject::getLocal("model.UserData")->data().get("isAgreed"), Value(true));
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
