/*
 * Simulates a consent flow: an update settles the status, a form is loaded and shown, and the
 * answer ends in a dismissal event. Outcomes come from the answer script after a delay, or from a
 * tap on the form's buttons. Status and choice are also written to a local object once persistIn
 * has supplied one.
 */
#include "runtime/services/ConsentPlatform.hpp"

#include "runtime/services/TestPicture.hpp"
#include "runtime/storage/LocalObject.hpp"

namespace rt::services {

int ConsentPlatform::consentStatus() {
    log().add("consentStatus", {arg("status", status_)});
    return status_;
}

bool ConsentPlatform::isFormAvailable() {
    log().add("isFormAvailable", {arg("available", formAvailable_)});
    return formAvailable_;
}

void ConsentPlatform::setStatus(int s) {
    status_ = s;
    save();
}

void ConsentPlatform::requestInfoUpdate(bool underAgeOfConsent) {
    log().add("requestInfoUpdate", {arg("underAge", underAgeOfConsent)});
    const Answer a = script().next("update");
    answerLater(a, [this, a] {
        if (a.outcome != Outcome::Fill) {
            dispatchEvent(UPDATE_FAILED);
            return;
        }
        // With no statusOnUpdate, UNKNOWN (0) becomes REQUIRED (2), while a restored OBTAINED (3)
        // stays 3.
        if (statusOnUpdate)
            status_ = *statusOnUpdate;
        else if (status_ == UNKNOWN)
            status_ = REQUIRED;
        save();
        dispatchEvent(UPDATE_SUCCEEDED);
    });
}

void ConsentPlatform::reset() {
    log().add("reset");
    status_ = UNKNOWN;
    choice_.reset();
    formLoaded_ = false;
    save();
}

void ConsentPlatform::loadForm() {
    log().add("loadForm");
    const Answer a = script().next("loadForm");
    answerLater(a, [this, a] {
        if (a.outcome == Outcome::Fill && formAvailable_) {
            formLoaded_ = true;
            dispatchEvent(FORM_LOADED);
        } else {
            dispatchEvent(FORM_LOAD_FAILED);
        }
    });
}

void ConsentPlatform::showForm() {
    log().add("showForm", {arg("loaded", formLoaded_)});
    Answer a = script().next("showForm", {Outcome::Never, 0});
    // Without a loaded form, a scripted agree or refuse becomes a failure to show, which ends in a
    // dismissal with an error.
    if (!formLoaded_ && a.outcome != Outcome::Never) a.outcome = Outcome::FailToShow;
    if (a.outcome == Outcome::FailToShow || a.outcome == Outcome::Failure) {
        later(a.delayMs, [this] { dismiss("form not loaded"); });
        return;
    }
    // Showing uses up the loaded form, so the next show needs another loadForm.
    formLoaded_ = false;
    onScreen_ = true;
    if (auto overlay = StandIn::overlay()) {
        auto [w, h] = overlaySize(*overlay);
        picture_ = makeTestPicture(
            w, h, 0x37474F, "TEST consent form",
            "Stand-in consent form of this test build.\n\nMay ads be personalised\nwith data about you?",
            {{"consent", "Consent", [this] { answer(true); }}, {"refuse", "Do not consent", [this] { answer(false); }}});
        picture_->setName("testConsentForm");
        overlay->addChild(picture_);
    }
    if (a.outcome == Outcome::Agree || a.outcome == Outcome::Refuse)
        later(a.delayMs, [this, agree = a.outcome == Outcome::Agree] { answer(agree); });
}

void ConsentPlatform::answer(bool agree) {
    // A tap and a scripted answer can both arrive for one form. The first clears onScreen_, so the
    // second does nothing.
    if (!onScreen_) return;
    log().add("formAnswered", {arg("agree", agree)});
    choice_ = agree;
    status_ = statusAfterForm;
    onScreen_ = false;
    removePicture(picture_);
    picture_.reset();
    // State is final and saved before the event goes out, since a listener may read it or call
    // back into this object.
    save();
    dismiss("");
}

void ConsentPlatform::dismiss(const std::string& error) {
    DataEvent e(FORM_DISMISSED, error);
    dispatchEvent(e);
}

// Values found in the store overwrite those in memory. An entry of another type is skipped, so the
// current value stays.
void ConsentPlatform::persistIn(const std::string& localObjectName) {
    store_ = LocalObject::getLocal(localObjectName);
    if (!store_) return;
    const Value& d = store_->data();
    if (d.get("status").isNumber()) status_ = int(d.get("status").toNumber());
    if (d.get("choice").isBool()) choice_ = d.get("choice").asBool();
}

void ConsentPlatform::save() {
    if (!store_) return;
    store_->data().set("status", status_);
    // No choice is written as null, which persistIn skips because it is not a boolean; after
    // reset() the old answer does not return on the next run.
    store_->data().set("choice", choice_ ? Value(*choice_) : Value::null());
    store_->flush();
}

}  // namespace rt::services
