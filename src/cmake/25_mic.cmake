# Microphone controller: permission, capture on and off, blocks to the analyzer, results
# dispatched to the screens. Paths are relative to src/, which includes this fragment.
tuner_app_library(app_mic
  core/utils/MicController.cpp
)
target_link_libraries(app_mic PUBLIC app_detect app_core rt_mic rt_storage rt_worker)
