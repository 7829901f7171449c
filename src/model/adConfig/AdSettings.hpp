// Ad units, store pages, the mediation key and the privacy page of this build. These
// are build settings: change them here, not in the records that read them. The unit ids
// are the ad service's public test units, which never bill.
#pragma once

namespace AdSettings {
inline constexpr const char* ANDROID_INTERSTITIAL_1 = "ca-app-pub-3940256099942544/1033173712";
inline constexpr const char* ANDROID_INTERSTITIAL_2 = "ca-app-pub-3940256099942544/1033173712";
inline constexpr const char* ANDROID_APP_OPEN = "ca-app-pub-3940256099942544/9257395921";
inline constexpr const char* ANDROID_BANNER = "ca-app-pub-3940256099942544/6300978111";
inline constexpr const char* ANDROID_BANNER_RECT = "ca-app-pub-3940256099942544/6300978111";
inline constexpr const char* IOS_INTERSTITIAL = "ca-app-pub-3940256099942544/4411468910";
inline constexpr const char* IOS_BANNER = "ca-app-pub-3940256099942544/2934735716";
inline constexpr const char* ANDROID_STORE_PAGE =
    "https://play.google.com/store/apps/details?id=com.example.guitartuner";
inline constexpr const char* IOS_STORE_PAGE = "https://apps.apple.com/app/id000000000";
// The mediation app key; empty in builds that do not use that mediation.
inline constexpr const char* MEDIATION_APP_KEY = "";
inline constexpr const char* PRIVACY_POLICY_URL = "https://example.com/guitar-tuner/privacy";
}  // namespace AdSettings
