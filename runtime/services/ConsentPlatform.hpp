// Stand-in for the phone's consent messaging platform: consent information with a status
// code and whether a form is available, an information update, a form that loads and
// shows, and a reset. Script keys: "update" (fill: succeeded; failure: failed), "loadForm"
// (fill: loaded; failure or no fill: failed), "showForm" (agree / refuse: the user's answer
// after the delay; never: the form waits for a tap on its buttons; failure to show: the
// form is dismissed at once with an error).
//
// Like the real platform, a dismissed form leaves the status "obtained" whatever the user
// chose; the choice itself is kept apart (personalisedAdsConsent), as the real platform
// keeps it in its consent string.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "runtime/core/EventDispatcher.hpp"
#include "runtime/services/StandIn.hpp"

namespace rt {
class Sprite;
class LocalObject;
}  // namespace rt

namespace rt::services {

class ConsentPlatform : public StandIn, public EventDispatcher, public SingleStandIn<ConsentPlatform> {
public:
    static constexpr const char* UPDATE_SUCCEEDED = "updateSucceeded";
    static constexpr const char* UPDATE_FAILED = "updateFailed";
    static constexpr const char* FORM_LOADED = "formLoaded";
    static constexpr const char* FORM_LOAD_FAILED = "formLoadFailed";
    // Data: a std::string error, empty when the user answered.
    static constexpr const char* FORM_DISMISSED = "formDismissed";

    static constexpr int UNKNOWN = 0, NOT_REQUIRED = 1, REQUIRED = 2, OBTAINED = 3;

    int consentStatus();
    bool isFormAvailable();
    void requestInfoUpdate(bool underAgeOfConsent);
    void reset();
    void loadForm();
    void showForm();
    // The user's answer on the form; nothing before the first answer.
    std::optional<bool> personalisedAdsConsent() const { return choice_; }
    // A tap on one of the form's buttons.
    void answer(bool agree);
    bool isFormOnScreen() const { return onScreen_; }

    // The simulated device and region.
    void setStatus(int s);
    void setFormAvailable(bool a) { formAvailable_ = a; }
    // The status an update reports; none keeps the current one, except that an unknown
    // status becomes "required" (a region where consent is asked).
    std::optional<int> statusOnUpdate;
    // The status after a dismissal.
    int statusAfterForm = OBTAINED;

    // Keeps status and answer across runs in a local object of this name (the app's
    // healthy network); tests keep them in memory.
    void persistIn(const std::string& localObjectName);

private:
    friend class SingleStandIn<ConsentPlatform>;
    ConsentPlatform() = default;
    void save();
    void dismiss(const std::string& error);
    int status_ = UNKNOWN;
    bool formAvailable_ = true;
    bool formLoaded_ = false;
    bool onScreen_ = false;
    std::optional<bool> choice_;
    std::shared_ptr<Sprite> picture_;
    std::shared_ptr<LocalObject> store_;
};

}  // namespace rt::services
