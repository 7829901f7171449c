# The metronome: its screen, the click engine, the BPM dial, the beat cells and the swing
# bar, with the three click sounds embedded. Paths are relative to src/, which includes
# this fragment; it comes after the shell so that it can plug the screen in.
set(click_wavs ${TUNER_ROOT}/resources/sounds/click1.wav ${TUNER_ROOT}/resources/sounds/click2.wav
               ${TUNER_ROOT}/resources/sounds/click3.wav)
set(clicks_cpp ${CMAKE_CURRENT_BINARY_DIR}/MetronomeClicksData.cpp)
string(REPLACE ";" "|" click_arg "${click_wavs}")
add_custom_command(OUTPUT ${clicks_cpp}
  COMMAND ${CMAKE_COMMAND} -DOUT=${clicks_cpp} -DCLICKS=${click_arg}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/screeens/metronome/EmbedClicks.cmake
  DEPENDS ${click_wavs} ${CMAKE_CURRENT_SOURCE_DIR}/screeens/metronome/EmbedClicks.cmake
  COMMENT "Embedding the metronome's clicks" VERBATIM)
tuner_app_library(app_metronome
  screeens/metronome/BeatView.cpp
  screeens/metronome/BPMController.cpp
  screeens/metronome/ClickEngine.cpp
  screeens/metronome/MetronomeScreen.cpp
  screeens/metronome/MetronomeTimeline.cpp
  ${clicks_cpp}
)
target_link_libraries(app_metronome PUBLIC app_view app_viewutil app_mic rt_audio rt_controls rt_tween
                      rt_anim_resources)
target_link_libraries(app_shell PUBLIC app_metronome)
