/*
 * Decides whether ads may be personalized, with a stored answer taking precedence over the consent
 * window.
 */
#include "model/adConfig/AdConfigBase.hpp"

#include <cmath>

#include "core/MainFacade.hpp"
#include "google/IConsentWindow.hpp"
#include "main/SyncModel.hpp"

namespace {
// The stored value read as a Boolean, as a dynamic language would.
bool truthy(const rt::Value& v) {
    if (v.isBool()) return v.asBool();
    if (v.isNumber()) {
        double d = v.toNumber();
        return d != 0 && !std::isnan(d);
    }
    // Any non-empty text is true, even "0".
    if (v.isString()) return !v.asString().empty();
    return !v.isNullish();
}
}  // namespace

bool AdConfigBase::isPersonalized() const {
    auto& store = SyncModel::inst();
    // Presence decides, not the value: a stored false ends the search here.
    if (store.hasField("personalized")) return truthy(store.getField("personalized"));
    const auto& consent = MainFacade::instance().consentWindow;
    return consent && consent->consentNotRequired();
}
