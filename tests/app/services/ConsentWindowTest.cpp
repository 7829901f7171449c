// The consent flow over the stand-in consent platform, one row per road: the platform's
// status and answers, the stored dates, the user's answer; what is shown and stored, and
// whether ads end up personalised.
#include <gtest/gtest.h>

#include <optional>

#include "app/core/StorageFixture.hpp"
#include "core/MainFacade.hpp"
#include "google/ConsentWindow.hpp"
#include "model/adConfig/AdConfigBase.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/services/ConsentPlatform.hpp"
#include "runtime/services/HealthyNetwork.hpp"

using rt::services::Answer;
using rt::services::ConsentPlatform;
using rt::services::Outcome;

namespace {

// The rows state ages as multiples of this constant from the class under test, so the 30-day and
// 7-day limits are probed in the unit the flow itself uses.
constexpr double DAY = ConsentWindow::DAY_MS;
constexpr double T0 = 1767225600000.0;  // the virtual clock's epoch

// Defaults describe the plain road: a supported platform with status unknown, a form available,
// quick answers and a user who agrees. A row names only what differs. Designated initialisers must
// follow the declaration order, so a new field has to be placed where the existing rows still list
// their members in sequence.
struct Row {
    const char* name;
    // The platform as the device left it.
    int status = ConsentPlatform::UNKNOWN;
    bool supported = true;
    bool formAvailable = true;
    // Stored before the start: "personalized", and the ages of the two dates.
    std::optional<bool> storedYes{};
    // Ages count back from T0 and are kept apart because a row may set just one of them. An empty
    // optional leaves the field out of the store, which is a different case from an age of 0.
    std::optional<double> consentAgeMs{}, obtainedAgeMs{};
    // Settings screen's "Privacy Control" (forced) instead of start-up.
    bool force = false;
    // Each answer pairs an outcome with its delay in ms. The delays add up along the road: 100 for
    // the update, 100 for the load and 1000 for the user give the 1200 that the completed rows
    // expect.
    Answer update{Outcome::Fill, 100};
    Answer load{Outcome::Fill, 100};
    Answer user{Outcome::Agree, 1000};
    int statusAfterForm = ConsentPlatform::OBTAINED;
    // When set, the update itself changes the status. One row goes from REQUIRED to OBTAINED this
    // way and ends at 200 without showing a form.
    std::optional<int> statusOnUpdate{};
    // Expected.
    bool required = false;
    bool formShown = false;
    // Independent of the form: a stored yes can hold without asking, and a form that was shown can
    // end in a refusal.
    bool personalised = false;
    // Measured on the loop's clock from the start of the test. It stays 0 for the rows that need
    // no consent and are not forced, because the test completes those itself.
    double completedAtMs = 0;
    bool datesWritten = false;
};

// Neighbouring rows pin the limits from both sides: at 30 * DAY the stored consent holds and
// nothing is asked, while 1 ms more makes consent required again. A row added here becomes a test
// of its own.
const Row kRows[] = {
    {.name = "first start, the user agrees", .required = true, .formShown = true, .personalised = true,
     .completedAtMs = 1200, .datesWritten = true},
    {.name = "first start, the user refuses", .user = {Outcome::Refuse, 1000}, .required = true, .formShown = true,
     .completedAtMs = 1200, .datesWritten = true},
    {.name = "no consent platform", .supported = false},
    {.name = "update fails", .update = {Outcome::Failure, 100}, .required = true, .completedAtMs = 100},
    {.name = "update never answers: deadline, the late answer is ignored", .update = {Outcome::Fill, 15000},
     .required = true, .completedAtMs = ConsentWindow::PLATFORM_WAIT_MS},
    {.name = "form load fails", .load = {Outcome::Failure, 100}, .required = true, .completedAtMs = 200},
    {.name = "form load never answers", .load = {Outcome::Never, 0}, .required = true,
     .completedAtMs = 100 + ConsentWindow::PLATFORM_WAIT_MS},
    {.name = "required but no form", .status = ConsentPlatform::REQUIRED, .formAvailable = false,
     .required = true, .completedAtMs = 100},
    {.name = "required but no form, an earlier yes still holds", .status = ConsentPlatform::REQUIRED,
     .formAvailable = false, .storedYes = true, .consentAgeMs = 10 * DAY, .obtainedAgeMs = 10 * DAY,
     .required = true, .personalised = true, .completedAtMs = 100},
    {.name = "not required outside the region, even 40 days on", .status = ConsentPlatform::NOT_REQUIRED,
     .storedYes = true, .consentAgeMs = 40 * DAY, .personalised = true},
    {.name = "not required, nothing stored: personalised without asking", .status = ConsentPlatform::NOT_REQUIRED,
     .personalised = true},
    {.name = "not required, a stored no still rules", .status = ConsentPlatform::NOT_REQUIRED, .storedYes = false},
    {.name = "obtained exactly 30 days ago still holds", .status = ConsentPlatform::OBTAINED, .storedYes = true,
     .consentAgeMs = 30 * DAY, .obtainedAgeMs = 30 * DAY, .personalised = true},
    {.name = "30 days and 1 ms: asked again, the form shows", .status = ConsentPlatform::OBTAINED, .storedYes = true,
     .consentAgeMs = 30 * DAY + 1, .obtainedAgeMs = 30 * DAY + 1, .required = true, .formShown = true,
     .personalised = true, .completedAtMs = 1200, .datesWritten = true},
    {.name = "asked again after 30 days, the user refuses", .status = ConsentPlatform::OBTAINED, .storedYes = true,
     .consentAgeMs = 31 * DAY, .obtainedAgeMs = 31 * DAY, .user = {Outcome::Refuse, 1000}, .required = true,
     .formShown = true, .completedAtMs = 1200, .datesWritten = true},
    {.name = "asked again after 30 days but the update fails: the old yes is over", .status = ConsentPlatform::OBTAINED,
     .storedYes = true, .consentAgeMs = 31 * DAY, .obtainedAgeMs = 31 * DAY, .update = {Outcome::Failure, 100},
     .required = true, .completedAtMs = 100},
    {.name = "obtained 6 days ago, forced from the settings screen", .status = ConsentPlatform::OBTAINED,
     .storedYes = true, .consentAgeMs = 6 * DAY, .obtainedAgeMs = 6 * DAY, .force = true,
     .user = {Outcome::Refuse, 1000}, .formShown = true, .completedAtMs = 1200, .datesWritten = true},
    {.name = "required, obtained 6 days ago: no form within 7 days", .status = ConsentPlatform::REQUIRED,
     .obtainedAgeMs = 6 * DAY, .required = true, .completedAtMs = 100},
    {.name = "forced with no form on the device", .status = ConsentPlatform::OBTAINED, .formAvailable = false,
     .storedYes = true, .consentAgeMs = 5 * DAY, .obtainedAgeMs = 5 * DAY, .force = true, .personalised = true,
     .completedAtMs = 200},
    {.name = "the user never answers the form", .user = {Outcome::Never, 0}, .required = true, .formShown = true,
     .completedAtMs = 200 + ConsentWindow::FORM_WAIT_MS},
    {.name = "forced where consent is not required and no form exists", .status = ConsentPlatform::NOT_REQUIRED,
     .formAvailable = false, .force = true, .personalised = true, .completedAtMs = 200},
    {.name = "the update reports consent obtained: no form", .status = ConsentPlatform::REQUIRED,
     .statusOnUpdate = ConsentPlatform::OBTAINED, .required = true, .completedAtMs = 200},
    {.name = "dismissed with the status still required", .user = {Outcome::Agree, 1000},
     .statusAfterForm = ConsentPlatform::REQUIRED, .required = true, .formShown = true, .completedAtMs = 1200,
     .datesWritten = true},
};

class ConsentTable : public StorageFixture, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        StorageFixture::SetUp();
        restart();
        rt::services::resetStandIns();
        ConsentWindow::resetForTests();
        MainFacade::instance().consentWindow = ConsentWindow::inst();
    }
    // Undoes SetUp in reverse. The facade lets go of the window before the singleton is reset, so
    // it does not keep pointing at an instance that is finished with.
    void TearDown() override {
        MainFacade::instance().consentWindow = nullptr;
        ConsentWindow::resetForTests();
        rt::services::resetStandIns();
        StorageFixture::TearDown();
    }
};

TEST_P(ConsentTable, Road) {
    const Row& r = GetParam();
    auto& store = SyncModel::inst();
    // An absent field is not the same as a stored no. Where consent is not required, nothing
    // stored gives personalised ads, but a stored false gives non-personalised ones.
    if (r.storedYes) store.setField("personalized", *r.storedYes);
    if (r.consentAgeMs) store.setField("consentDate", T0 - *r.consentAgeMs);
    if (r.obtainedAgeMs) store.setField("consentObtainedTime", T0 - *r.obtainedAgeMs);
    // Kept for the row whose status is still REQUIRED after the form: the obtained date must then
    // stay as it was, with 0 standing for no date.
    const double obtainedBefore = store.hasField("consentObtainedTime") ? store.getField("consentObtainedTime").toNumber() : 0;

    auto& cp = ConsentPlatform::instance();
    cp.setSupported(r.supported);
    cp.setStatus(r.status);
    cp.setFormAvailable(r.formAvailable);
    cp.statusAfterForm = r.statusAfterForm;
    cp.statusOnUpdate = r.statusOnUpdate;
    // The three answers are queued under separate call names, so a road that stops early leaves
    // the later ones unused. They have to be queued before the flow starts.
    cp.script().push("update", r.update);
    cp.script().push("loadForm", r.load);
    cp.script().push("showForm", r.user);

    auto& flow = *ConsentWindow::inst();
    int completions = 0;
    double completedAt = -1;
    // Counts calls as well as noting the time, because a late platform answer after a deadline
    // could otherwise complete the flow a second time unnoticed. It captures locals by reference,
    // so the loop must run inside this function.
    auto done = [&] {
        ++completions;
        completedAt = rt::Loop::main().nowMsExact();
    };
    // Asked after the store and the platform are prepared, since the answer depends on both. It
    // also picks the road below, as it does at start-up.
    const bool required = flow.consentRequired();
    EXPECT_EQ(required, r.required);
    if (r.force || required) {
        flow.requestConscentWindow(done, r.force);
    } else {
        // This road takes no completion callback, so the test calls done() at once and completedAt
        // is 0, the default of completedAtMs.
        flow.ump_loadForm();  // start-up without a required consent
        done();
    }
    // Runs well beyond the latest expected completion, 200 + FORM_WAIT_MS where the user never
    // answers, so that a second completion would still be counted.
    rt::Loop::main().runFor(2 * ConsentWindow::FORM_WAIT_MS);

    EXPECT_EQ(completions, 1);
    EXPECT_DOUBLE_EQ(completedAt, r.completedAtMs);
    EXPECT_EQ(cp.log().count("showForm") > 0, r.formShown);
    // A newly built config is asked, so the result comes from the stored and platform state and
    // not from a value cached before the flow ran.
    EXPECT_EQ(AdConfigBase().isPersonalized(), r.personalised);
    if (r.datesWritten) {
        // consentGiven records that the user answered, not that the answer was yes: the rows with
        // a refusal expect true here too.
        EXPECT_TRUE(store.getField("consentGiven").asBool());
        // Stored dates are absolute while the loop counts from 0, hence the sum: a completion at
        // 1200 is stored as T0 + 1200.
        EXPECT_DOUBLE_EQ(store.getField("consentDate").toNumber(), T0 + r.completedAtMs);
        const double obtained = store.hasField("consentObtainedTime") ? store.getField("consentObtainedTime").toNumber() : 0;
        EXPECT_DOUBLE_EQ(obtained, r.statusAfterForm == ConsentPlatform::OBTAINED ? T0 + r.completedAtMs : obtainedBefore);
    } else {
        // The test never sets this field itself, so its presence would mean that the flow wrote an
        // answer nobody gave.
        EXPECT_FALSE(store.hasField("consentGiven"));
    }
    // Applies to the row whose update answers at 15000, after the deadline: that answer must not
    // start a form load once the flow has completed.
    if (r.update.delayMs > ConsentWindow::PLATFORM_WAIT_MS) {
        EXPECT_EQ(cp.log().count("loadForm"), 0);
    }
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "update fails"
// becomes update_fails. Names must still differ after this replacement. The cast matters because
// std::isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Consent, ConsentTable, ::testing::ValuesIn(kRows), [](const auto& info) {
    std::string n;
    for (const char* c = info.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
});

}  // namespace
