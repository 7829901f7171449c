# Signal analysis: DSP primitives, pitch estimates, the block analyzer and note detection.
set(DETECT_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
tuner_app_library(app_detect
  ${DETECT_DIR}/core/FFT2.cpp
  ${DETECT_DIR}/core/FirFilter.cpp
  ${DETECT_DIR}/core/Downsampler.cpp
  ${DETECT_DIR}/core/utils/CountingSort.cpp
)
target_link_libraries(app_detect PUBLIC rt_core)
