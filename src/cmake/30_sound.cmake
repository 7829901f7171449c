# Tone playback: the resampling tone mixer and the sampled tones of the tuner and chords.
# Paths are relative to src/, which includes this fragment.
tuner_app_library(app_sound
  soundGen/BytesSound.cpp
  soundGen/PitchShift.cpp
  soundGen/SoundGen.cpp
  core/model/NoteSnd.cpp
  core/model/NoteSndMidi.cpp
)
target_link_libraries(app_sound PUBLIC app_core app_detect rt_audio)
