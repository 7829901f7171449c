// Ad units, store pages, the mediation key and the privacy page of this build. These
// are build settings: change them here, not in the records that read them. The unit ids
// are placeholders that only the test ad service answers; a store build sets its own.
#pragma once

namespace AdSettings {
inline constexpr const char* ANDROID_INTERSTITIAL_1 = "test-unit/android-interstitial-1";
inline constexpr const char* ANDROID_INTERSTITIAL_2 = "test-unit/android-interstitial-2";
inline constexpr const char* ANDROID_APP_OPEN = "test-unit/android-app-open";
inline constexpr const char* ANDROID_BANNER = "test-unit/android-banner";
inline constexpr const char* ANDROID_BANNER_RECT = "test-unit/android-banner-rect";
inline constexpr const char* IOS_INTERSTITIAL = "test-unit/ios-interstitial";
inline constexpr const char* IOS_BANNER = "test-unit/ios-banner";
inline constexpr const char* ANDROID_STORE_PAGE =
    "https://play.google.com/store/apps/details?id=com.example.guitartuner";
inline constexpr const char* IOS_STORE_PAGE = "https://apps.apple.com/app/id000000000";
// The mediation app key; empty in builds that do not use that mediation.
inline constexpr const char* MEDIATION_APP_KEY = "";
inline constexpr const char* PRIVACY_POLICY_URL = "https://example.com/guitar-tuner/privacy";
}  // namespace AdSettings
