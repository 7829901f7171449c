# The app's shell: start-up, loading screen and tips, privacy notice, pause overlay and
# keep-awake, the facade's initialisation, the root view with its navigator and screen
# table, the home and settings screens, and the host that the binary and the app tests
# boot. Paths are relative to src/, which includes this fragment.
tuner_app_library(app_shell
  model/AppTexts.cpp
  main/ActivityController.cpp
  main/AppOptions.cpp
  main/FacadeInit.cpp
  main/LoadingScreen.cpp
  main/Main.cpp
  main/MotivationTips.cpp
  main/PrivacyScreen.cpp
  main/TunerApp.cpp
  view/NativeHTMLView.cpp
  view/PausingScreen.cpp
  screeens/AppScreens.cpp
  screeens/IconsScreen.cpp
  screeens/MainScreen.cpp
  screeens/MyTabNavigator.cpp
  screeens/SettingsScreen.cpp
)
target_link_libraries(app_shell PUBLIC app_phone_services app_services app_share_button app_theme app_view app_viewutil app_mic
  app_core rt_platform rt_media rt_audio rt_mic rt_controls rt_anim rt_anim_resources rt_display)
