#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <vector>

#include "StorageFixture.hpp"
#include "runtime/storage/Amf3.hpp"

namespace {

using SyncModelTest = StorageFixture;
struct StorageFixtureAccess : StorageFixture {
    using StorageFixture::dropSingletons;
};

rt::Value readCopy(const std::filesystem::path& p) {
    auto bytes = rt::readFileBytes(p);
    if (!bytes) return {};
    auto res = rt::amf3Decode(*bytes);
    return res.ok ? res.value : rt::Value();
}

// Runs `change` in another process as a second instance of the app on the same folder
// would: its own store, opened now, saved as it goes.
void asOtherInstance(const std::function<void(SyncModel&)>& change) {
    const pid_t child = ::fork();
    if (child == 0) {
        StorageFixtureAccess::dropSingletons();
        SyncModel::inst().initialize();
        change(SyncModel::inst());
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void writeCopy(const std::filesystem::path& p, const rt::Value& root) {
    std::filesystem::create_directories(p.parent_path());
    auto bytes = rt::amf3Encode(root);
    ASSERT_TRUE(rt::writeFileAtomic(p, bytes));
}

TEST_F(SyncModelTest, FirstRunStartsEmptyAndWritesAnEmptyCopy) {
    SyncModel& s = restart();
    EXPECT_TRUE(s.getField("guitarTuningID").isNull());
    EXPECT_FALSE(s.hasField("version"));
    rt::Value copy = readCopy(copyFile());
    ASSERT_TRUE(copy.get("userData").isDictionary());
    EXPECT_TRUE(copy.get("userData").asDictionary()->entries.empty());
}

TEST_F(SyncModelTest, SetFieldStampsVersionFlushesAndAlwaysNotifies) {
    SyncModel& s = restart();
    std::vector<std::string> changed;
    s.addEventListener(SyncModel::ON_FIELD_CHANGED, [&](rt::Event& e) {
        changed.push_back(*rt::eventData<std::string>(e));
        EXPECT_TRUE(SyncModel::inst().hasField("version"));  // already stored when listeners run
    });
    s.setField("flag", false);
    s.setField("zero", 0);
    s.setField("empty", "");
    s.setField("empty", "");
    EXPECT_EQ(changed, (std::vector<std::string>{"flag", "zero", "empty", "empty"}));
    EXPECT_EQ(s.getField("version").asInt(), 20334);
    for (const char* k : {"flag", "zero", "empty"}) EXPECT_TRUE(s.hasField(k)) << k;
    EXPECT_FALSE(s.getField("flag").asBool());
    EXPECT_EQ(s.getField("zero").asInt(), 0);

    // Flushed: a restart reads the values back from the local object.
    SyncModel& again = restart();
    EXPECT_EQ(again.getField("empty").asString(), "");
    EXPECT_EQ(again.getField("version").asInt(), 20334);
}

// The copy follows every change: a damaged local object brings back the last state of the
// run, not the one it started with (a consent withdrawn after a yes stays withdrawn).
TEST_F(SyncModelTest, DamagedLocalObjectComesBackAsItStoodAtTheLastChange) {
    for (bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "data cleared" : "file damaged");
        SetUp();
        restart().setField("personalized", true);
        SyncModel& s = restart();  // the copy of the start holds the yes
        s.setField("personalized", false);
        s.setField("guitarNotation1", "A H C D E F G");
        const auto main = dir / (SyncModel::SO_ID + ".amf3");
        if (lost)
            rt::LocalObject::getLocal(SyncModel::SO_ID)->clear();
        else
            ASSERT_TRUE(rt::writeFileAtomic(main, std::vector<std::uint8_t>{0x0A, 0x0B, 0x01, 0x03}));
        // A write of the copy killed midway left its temporary file.
        const auto stale = copyFile().string() + ".tmp-" + std::to_string(::getpid()) + "-7";
        std::ofstream(stale) << "half";
        testing::internal::CaptureStderr();
        SyncModel& after = restart();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("; restored from the backup " + copyFile().string()), std::string::npos) << err;
        EXPECT_EQ(err.find("empty data"), std::string::npos) << err;
        ASSERT_TRUE(after.getField("personalized").isBool());
        EXPECT_FALSE(after.getField("personalized").asBool());
        EXPECT_EQ(after.getField("guitarNotation1").asString(), "A H C D E F G");
        EXPECT_FALSE(std::filesystem::exists(stale));
        // The recovered fields were flushed into the local object.
        SyncModel::resetForTests();
        rt::LocalObject::resetForTests();
        auto so = rt::LocalObject::getLocal(SyncModel::SO_ID);
        ASSERT_TRUE(so->data().get("userData").isDictionary());
    }
}

// A field restored from a stored file may hold a graph that refers to itself: it is freed
// when the field is replaced and when the store goes, like any other value.
TEST_F(SyncModelTest, SelfReferringFieldsAreFreedWhenReplacedOrDropped) {
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "store dropped");
        SyncModel& s = restart();
        rt::Value loop = rt::Value::array();
        loop.asArray()->dense.push_back(loop);
        s.setField("loop", loop);
        std::weak_ptr<rt::ArrayData> stored = loop.asArray();
        loop = rt::Value();
        restart();  // read back from the local object: a fresh graph with its own cycle
        std::weak_ptr<rt::ArrayData> restored = SyncModel::inst().getField("loop").asArray();
        ASSERT_FALSE(restored.expired());
        ASSERT_TRUE(SyncModel::inst().getField("loop").asArray()->dense.at(0).sameRef(SyncModel::inst().getField("loop")));
        if (replace) SyncModel::inst().setField("loop", 1);
        else dropSingletons();
        EXPECT_TRUE(stored.expired());
        EXPECT_TRUE(restored.expired());
    }
}

// A storage folder that cannot be written is reported once as the store opens; the app
// goes on with the settings in memory.
TEST_F(SyncModelTest, UnwritableStorageFolderIsReportedAndSettingsStayInMemory) {
    std::ofstream(dir / "a-file") << "x";
    const auto unusable = dir / "a-file" / "storage";  // a folder inside a file cannot be made
    rt::Folders::setStorageDir(unusable);
    dropSingletons();
    testing::internal::CaptureStderr();
    SyncModel::inst().initialize();
    SyncModel::inst().setField("guitarNotation1", "A H C D E F G");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "storage: cannot create " + unusable.string() +
                       ": Not a directory; settings are kept in memory for this run\n");
    EXPECT_EQ(SyncModel::inst().getField("guitarNotation1").asString(), "A H C D E F G");

    // A usable folder says nothing.
    rt::Folders::setStorageDir(dir);
    dropSingletons();
    testing::internal::CaptureStderr();
    SyncModel::inst().initialize();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SyncModelTest, UnusableCopiesAreIgnoredAndRewritten) {
    rt::Value plainObject = rt::Value::object();
    rt::Value notDict = rt::Value::object();
    notDict.set("field", 1);
    plainObject.set("userData", notDict);
    std::vector<std::uint8_t> truncated;
    {
        rt::Value good = rt::Value::object();
        rt::Value dict = rt::Value::dictionary();
        dict.asDictionary()->set(rt::Value("guitarTuningID"), rt::Value("82.407 "));
        good.set("userData", dict);
        truncated = rt::amf3Encode(good);
        truncated.resize(truncated.size() / 2);
    }
    for (int kind = 0; kind < 3; ++kind) {
        SetUp();
        if (kind == 0) writeCopy(copyFile(), plainObject);
        if (kind == 1) rt::writeFileAtomic(copyFile(), truncated);
        if (kind == 2) rt::writeFileAtomic(copyFile(), std::vector<std::uint8_t>{0xff, 0x00, 0x13});
        SyncModel& s = restart();
        EXPECT_FALSE(s.hasField("field")) << kind;
        EXPECT_FALSE(s.hasField("guitarTuningID")) << kind;
        rt::Value copy = readCopy(copyFile());
        ASSERT_TRUE(copy.get("userData").isDictionary()) << kind;
        EXPECT_TRUE(copy.get("userData").asDictionary()->entries.empty()) << kind;
    }
}

TEST_F(SyncModelTest, CopyFolderIsCreatedAndCopyIsReplacedWhole) {
    ASSERT_FALSE(std::filesystem::exists(copyFile().parent_path()));
    SyncModel& s = restart();
    ASSERT_TRUE(std::filesystem::exists(copyFile()));
    s.setField("a", std::string(5000, 'x'));
    restart();
    auto big = std::filesystem::file_size(copyFile());
    SyncModel::inst().setField("a", "y");
    restart();
    EXPECT_LT(std::filesystem::file_size(copyFile()), big);
    EXPECT_EQ(readCopy(copyFile()).get("userData").asDictionary()->find(rt::Value("a"))->asString(), "y");
    // No temporary file is left beside the copy.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(copyFile().parent_path())) ++files;
    EXPECT_EQ(files, 1);
}

// Two instances on one folder, the second one (a window left open) started before the
// first one changed anything: at its end it writes nothing, so the other's notation stays;
// and its own changes go in beside the other's fields rather than over them.
TEST_F(SyncModelTest, AnotherInstancesChangesSurviveThisOnesSaves) {
    restart().setField("guitarTuningID", "82.407 ");
    SyncModel& window = restart();
    asOtherInstance([](SyncModel& s) { s.setField("guitarNotation1", "A H C D E F G"); });
    const auto written = std::filesystem::last_write_time(dir / (SyncModel::SO_ID + ".amf3"));
    window.commitData();  // the end of the run
    EXPECT_EQ(std::filesystem::last_write_time(dir / (SyncModel::SO_ID + ".amf3")), written);
    EXPECT_EQ(restart().getField("guitarNotation1").asString(), "A H C D E F G");

    SyncModel& again = restart();
    asOtherInstance([](SyncModel& s) { s.setField("guitarNotation2", "flat(\u266D)"); });
    again.setField("refFreq", 432);
    again.setField("guitarTuningID", "110 ");
    EXPECT_EQ(again.getField("guitarNotation2").asString(), "flat(\u266D)");  // taken on at the save
    SyncModel& after = restart();
    EXPECT_EQ(after.getField("guitarNotation1").asString(), "A H C D E F G");
    EXPECT_EQ(after.getField("guitarNotation2").asString(), "flat(\u266D)");
    EXPECT_EQ(after.getField("refFreq").asInt(), 432);
    EXPECT_EQ(after.getField("guitarTuningID").asString(), "110 ");
    // The copy is what the store holds.
    EXPECT_EQ(rt::readFileBytes(copyFile()), rt::readFileBytes(dir / (SyncModel::SO_ID + ".amf3")));
}

}  // namespace
