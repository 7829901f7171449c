# The service interfaces with their do-nothing implementations, the ad event names, the
# banner size records and the interstitial pacing; and the share button that the home
# screen and the chord panel show. Paths are relative to src/, which includes this fragment.
tuner_app_library(app_services
  google/BanSize.cpp
  google/GADSenseMock.cpp
  google/IntController.cpp
)
target_link_libraries(app_services PUBLIC app_core rt_core rt_display)

tuner_app_library(app_share_button
  screeens/chords/ShareButton.cpp
)
target_link_libraries(app_share_button PUBLIC app_services app_view rt_anim_resources)
