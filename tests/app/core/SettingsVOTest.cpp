/*
 * Tests how the settings record starts up, restores itself from the store, and reports changes.
 * Most tests follow one path: boot() opens the store over the test's folder and initialises a
 * record, setters or direct store writes change it, and another boot() shows what survives.
 * Changes travel as facade notifications and as field events of SyncModel, which record() counts.
 * The later tests cover the user id, the ad configuration per platform and a start without a
 * usable chord database.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "StorageFixture.hpp"
#include "core/utils/Utils.hpp"
#include "model/InstrumentBassGuitar4.hpp"
#include "model/SettingsVO.hpp"
#include "model/adConfig/AdConfigAdmob.hpp"
#include "model/adConfig/AdConfigIronSource.hpp"
#include "runtime/core/Loop.hpp"
#include "screeens/chords/ChordsDb.hpp"

namespace {

class SettingsVOTest : public StorageFixture {
protected:
    // A start of the app up to the settings record.
    std::shared_ptr<SettingsVO> boot() {
        // Drops the facade and the store but keeps the folder, so stored values survive while
        // listeners do not; record() has to be called after boot(), not before.
        restart();
        auto s = std::make_shared<SettingsVO>();
        // The facade points at the record before init runs, so code that reaches the settings
        // through the facade already finds this one.
        getFacade().settings = s;
        s->init();
        return s;
    }
    // Counts facade notifications and store writes by name.
    void record() {
        getFacade().addEventListener(SettingsVO::TuningChanged, [this](rt::Event&) { ++posted["tuning"]; });
        // The payload pointer is dereferenced without a check, so this event must carry a
        // std::string.
        getFacade().addEventListener(SettingsVO::NOTATION_CHANGED,
                                     [this](rt::Event& e) { notations.push_back(*rt::eventData<std::string>(e)); });
        SyncModel::inst().addEventListener(SyncModel::ON_FIELD_CHANGED,
                                           [this](rt::Event& e) { ++stored[*rt::eventData<std::string>(e)]; });
    }
    std::map<std::string, int> posted, stored;
    std::vector<std::string> notations;
};

TEST_F(SettingsVOTest, FirstStartDefaults) {
    auto s = boot();
    ASSERT_EQ(s->instrumentSettings.size(), 3u);
    EXPECT_EQ(s->tuningInstrument()->type, "InstrumentGuitar6");
    EXPECT_EQ(s->instrumentSettings[1]->type, "InstrumentBass4");
    EXPECT_EQ(s->instrumentSettings[2]->type, "InstrumentBanjo4");
    EXPECT_EQ(s->guitarTuning()->name, "Standard");
    EXPECT_EQ(s->refFreq(), 440);
    EXPECT_EQ(s->refMultiplier(), 1);
    EXPECT_EQ(s->guitarNotationLetters(), "A B C D E F G");
    EXPECT_EQ(s->guitarNotationBends(), "sharp(\u266F)");
    EXPECT_EQ(s->notationIndex(), 0u);
    EXPECT_EQ(s->chordsPlayingSpeed, 0.15);
    EXPECT_FALSE(s->isGeneratedSound());
    EXPECT_EQ(s->assetsPath, "assets/ui");
    ASSERT_TRUE(s->chordsDb);
    // The list label follows the record's notation.
    EXPECT_EQ(s->guitarTuning()->getListName(), "E2  A2  D3  G3  B3  E4  ");
}

TEST_F(SettingsVOTest, RestoreRulesAcrossARestart) {
    struct Case {
        const char* what;
        std::function<void(SettingsVO&)> change;
        const char* instrumentAfter;
        unsigned rowAfter;
        const char* tuningAfter;
    };
    auto select = [](SettingsVO& s, int instrument, int row) {
        s.setTuningInstrument(s.instrumentSettings[instrument]);
        s.setGuitarTuning(s.instrumentSettings[instrument]->tunningSettings[row]);
    };
    // Writes past the setters, which lets a case store an unknown id or a value of the wrong type,
    // such as a number where a string is expected.
    auto store = [](const char* key, rt::Value v) { SyncModel::inst().setField(key, std::move(v)); };
    const std::vector<Case> cases = {
        {"bass Drop D comes back", [&](SettingsVO& s) { select(s, 1, 1); }, "InstrumentBass4", 1, "Drop D"},
        // Banjo "Bass (all fourth)" has the notes, and so the id, of the bass's "Standard ".
        {"a banjo tuning is found among the banjo's rows", [&](SettingsVO& s) { select(s, 2, 7); },
         "InstrumentBanjo4", 7, "Bass (all fourth)"},
        {"the bass with an unknown tuning id takes the bass's first row",
         [&](SettingsVO& s) {
             select(s, 1, 4);
             store("guitarTuningID", "1 2 3 ");
         },
         "InstrumentBass4", 0, "Standard "},
        {"an unknown instrument leaves the guitar, whose rows are searched",
         [&](SettingsVO& s) {
             // The row chosen here belongs to the guitar, so its id is still found once the
             // unknown instrument has been ignored; with a bass row the search would look among
             // the wrong rows.
             select(s, 0, 27);
             store("tuningInstrumentID", "InstrumentKazoo");
         },
         "InstrumentGuitar6", 27, "C Tuning"},
        {"an instrument of another type leaves the guitar",
         [&](SettingsVO& s) {
             select(s, 0, 2);
             store("tuningInstrumentID", 1);
         },
         "InstrumentGuitar6", 2, "Drop D"},
        {"second Open G comes back as the first",
         [](SettingsVO& s) { s.setGuitarTuning(s.tuningInstrument()->tunningSettings[17]); }, "InstrumentGuitar6", 4,
         "Open G"},
        {"an unknown stored id falls back to Standard", [&](SettingsVO&) { store("guitarTuningID", "1 2 3 "); },
         "InstrumentGuitar6", 1, "Standard"},
        {"a stored id of another type falls back to Standard", [&](SettingsVO&) { store("guitarTuningID", 82); },
         "InstrumentGuitar6", 1, "Standard"},
    };
    for (const auto& c : cases) {
        // Called by hand because the framework runs it once per test, not per case; it empties the
        // folder, so a case does not inherit what the previous one stored.
        SetUp();
        c.change(*boot());
        auto s = boot();
        EXPECT_EQ(s->tuningInstrument()->type, c.instrumentAfter) << c.what;
        // Compares the row objects themselves, since a name or an id may belong to more than one
        // row.
        EXPECT_EQ(s->guitarTuning(), s->tuningInstrument()->tunningSettings[c.rowAfter]) << c.what;
        EXPECT_EQ(s->guitarTuning()->name, c.tuningAfter) << c.what;
    }
}

TEST_F(SettingsVOTest, ReferencePitchAndNotationAcrossARestart) {
    auto s = boot();
    s->setRefFreq(432);
    EXPECT_EQ(s->refFreq(), 432);
    EXPECT_DOUBLE_EQ(s->refMultiplier(), 432.0 / 440);
    s->setGuitarNotationLetters(SettingsVO::SOLFEGE_NOTATION);
    s->setGuitarNotationBends(SettingsVO::BEMOL_NOT);
    s = boot();
    // The reference pitch does not survive a start and is 440 again, while the notation and the
    // bends set beside it are kept.
    EXPECT_EQ(s->refFreq(), 440);
    EXPECT_EQ(s->notationIndex(), 2u);
    EXPECT_EQ(s->guitarNotationBends(), SettingsVO::BEMOL_NOT);
    EXPECT_EQ(s->guitarTuning()->getListName(), "Mi2  La2  Re3  Sol3  Si3  Mi4  ");

    // A stored notation is taken unchecked; an unknown one reads as English.
    SyncModel::inst().setField("guitarNotation1", "Klingon");
    s = boot();
    EXPECT_EQ(s->guitarNotationLetters(), "Klingon");
    EXPECT_EQ(s->notationIndex(), 0u);
}

TEST_F(SettingsVOTest, SettersWriteThenNotify) {
    auto s = boot();
    record();
    SyncModel::inst().setField(SettingsVO::REFERENCE_FREQ_FIELD, 0);
    // Forgets the write made by hand just above, so that the count below covers only the write
    // done by the getter.
    stored.clear();
    EXPECT_EQ(s->refFreq(), 440);  // 0 reads as absent: 440 is stored, which fires the change event
    EXPECT_EQ(stored[SettingsVO::REFERENCE_FREQ_FIELD], 1);
    EXPECT_EQ(SyncModel::inst().getField(SettingsVO::REFERENCE_FREQ_FIELD).asInt(), 440);

    stored.clear();
    s->resetTuning();
    // One resetTuning() posts the tuning change twice and writes the tuning id twice, but the
    // instrument id once. Listeners must cope with more than one call per reset.
    EXPECT_EQ(posted["tuning"], 2);
    EXPECT_EQ(stored["tuningInstrumentID"], 1);
    EXPECT_EQ(stored["guitarTuningID"], 2);
    EXPECT_EQ(SyncModel::inst().getField("tuningInstrumentID").asString(), "InstrumentGuitar6");

    // The tuning notification carries the row and comes after the store write.
    std::shared_ptr<TuningVO> carried;
    std::string storedWhenPosted;
    // This listener reads the store while the notification is being delivered, which is what
    // proves the order: had the write come later, it would still see the previous id.
    getFacade().addEventListener(SettingsVO::TuningChanged, [&](rt::Event& e) {
        carried = *rt::eventData<std::shared_ptr<TuningVO>>(e);
        storedWhenPosted = SyncModel::inst().getField("guitarTuningID").asString();
    });
    auto dropD = s->tuningInstrument()->tunningSettings[2];
    s->setGuitarTuning(dropD);
    EXPECT_EQ(carried, dropD);
    EXPECT_EQ(storedWhenPosted, dropD->id());

    s->setGuitarNotationBends(SettingsVO::BEMOL_NOT);
    // Changing only the bends posts NOTATION_CHANGED too, with the new bends text as its payload,
    // and leaves the letters as they were.
    EXPECT_EQ(notations, std::vector<std::string>{"flat(\u266D)"});
    EXPECT_EQ(s->guitarNotationLetters(), "A B C D E F G");
}

TEST_F(SettingsVOTest, UserDataKeepsItsIdAcrossRuns) {
    rt::Loop::main().seedRandom(5);
    auto s = boot();
    std::string id = s->userData.id();
    EXPECT_EQ(s->userData.id(), id);
    // A random part below 10000, then the wall clock in ms since the epoch.
    std::string clock = std::to_string(static_cast<long long>(rt::Loop::main().wallClockMs()));
    // The random part has one to four digits, so the id is longer than the clock text. This must
    // hold before the next line, where the unsigned subtraction would otherwise wrap around.
    ASSERT_GT(id.size(), clock.size());
    // The match needs the clock to read the same as when the id was made, so the loop must not be
    // run forward before this point.
    EXPECT_EQ(id.substr(id.size() - clock.size()), clock);
    EXPECT_LE(id.size() - clock.size(), 4u);
    EXPECT_FALSE(s->userData.isAgreed());
    s->userData.setIsAgreed(true);
    s = boot();
    EXPECT_EQ(s->userData.id(), id);
    EXPECT_TRUE(s->userData.isAgreed());
}

TEST_F(SettingsVOTest, AdConfigurationPerPlatformAndConsent) {
    restart();
    {
        AdConfigAdmob desktop;
        EXPECT_FALSE(desktop.fullID);
        EXPECT_FALSE(desktop.appOpenID);
        EXPECT_EQ(desktop.appURL, "");
    }
    // The platform has to be set before the objects are built: they take their ids at
    // construction, and android keeps its own after the switch to iOS.
    Utils::setPlatform("AND 50,0", "Linux");
    AdConfigAdmob android;
    AdConfigIronSource androidIs;
    Utils::setPlatform("IOS 50,0", "iPhone OS");
    AdConfigAdmob ios;
    // Comes before the assertions, because a failing ASSERT leaves the test at once and the
    // platform would stay set for later tests.
    Utils::resetPlatform();
    ASSERT_TRUE(android.fullID && android.bannerID && android.appOpenID);
    EXPECT_EQ(android.fullID->size(), 2u);
    EXPECT_EQ(android.bannerID->size(), 1u);
    EXPECT_FALSE(android.appURL.empty());
    ASSERT_TRUE(ios.fullID);
    EXPECT_EQ(ios.fullID->size(), 1u);
    EXPECT_FALSE(ios.appOpenID);
    EXPECT_FALSE(ios.appURL.empty());
    // The ad service set-up gets no application id in this configuration, on either platform.
    EXPECT_EQ(ios.admob_ios_appId, "");
    EXPECT_EQ(android.admob_ios_appId, "");
    EXPECT_EQ(androidIs.appOpenID, android.appOpenID);
    EXPECT_EQ(*androidIs.fullID, std::vector<std::string>{""});

    EXPECT_FALSE(android.isPersonalized());  // nothing stored is no consent
    SyncModel::inst().setField("personalized", false);
    EXPECT_FALSE(android.isPersonalized());
    // Consent is read from the store on each call, so the object built earlier follows the change.
    SyncModel::inst().setField("personalized", true);
    EXPECT_TRUE(android.isPersonalized());
}

TEST_F(SettingsVOTest, MissingOrBrokenChordDatabaseStillStarts) {
    auto appDir = dir / "app";
    std::filesystem::create_directories(appDir / "assets/chords");
    // Points the app at a private folder with an empty chords directory, so the first boot finds
    // no database file and the second finds JSON that breaks off after "chords".
    rt::Folders::setAppDir(appDir);
    auto s = boot();
    EXPECT_TRUE(s->chordsDb->children().empty());
    EXPECT_EQ(s->guitarTuning()->name, "Standard");
    rt::writeTextFileAtomic(appDir / ChordsDb::FILE_PATH, "{\"keys\": [\"C\"], \"chords\": ");
    s = boot();
    EXPECT_TRUE(s->chordsDb->children().empty());
    // The app folder is shared by the whole process and the fixture sets only the storage folder,
    // so it is put back here. The checks above are EXPECTs, which let the test run on to this line
    // after a failure.
    rt::Folders::setAppDir(TUNER_SOURCE_DIR);
}

}  // namespace
