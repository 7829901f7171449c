# The tuner screen: the screen and its microphone life cycle, the tuner view with its
# picture, badges, cents bar, note strip, level and bass controls, the permission
# overlay and the settings panel, and the noise-capture controls that no screen shows
# (the noise-reduction button is the chord library's SelectedButton). Paths are
# relative to src/, which includes this fragment.
tuner_app_library(app_tuner
  screeens/tunerScreen/BassOptimizeControl.cpp
  screeens/tunerScreen/GuitNoteView.cpp
  screeens/tunerScreen/HZView.cpp
  screeens/tunerScreen/NoiseCancelControl.cpp
  screeens/tunerScreen/NoiseCapture.cpp
  screeens/tunerScreen/NoteSndView.cpp
  screeens/tunerScreen/NoteView.cpp
  screeens/tunerScreen/NotesListView.cpp
  screeens/tunerScreen/PermissionScreen.cpp
  screeens/tunerScreen/TunerArt.cpp
  screeens/tunerScreen/TunerListRenderers.cpp
  screeens/tunerScreen/TunerSettingsView.cpp
  screeens/tunerScreen/TunnerGuitView.cpp
  screeens/tunerScreen/TunnerScreen.cpp
  screeens/tunerScreen/VoulumeControl.cpp
)
target_link_libraries(app_tuner PUBLIC app_chords app_theme app_view app_mic app_sound app_detect app_viewutil app_core
  rt_controls rt_anim_resources)
# The shell registers the tuner under "Tuner" (screeens/AppScreens.cpp).
if(TARGET app_shell)
  target_link_libraries(app_shell PUBLIC app_tuner)
endif()
