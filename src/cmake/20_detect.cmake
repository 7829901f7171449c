# Signal analysis: DSP primitives, pitch estimates, the block analyzer and note detection.
# Paths are relative to src/, which includes this fragment.
tuner_app_library(app_detect
  core/FFT2.cpp
  core/FirFilter.cpp
  core/Downsampler.cpp
  core/CycleVector.cpp
  core/utils/CountingSort.cpp
  core/utils/NoteDetector.cpp
  core/utils/AnalysisRun.cpp
  core/utils/algs/PeachDetector.cpp
  core/utils/algs/Amdf.cpp
  core/utils/algs/ZeroCross.cpp
  SigAnalyzerWorker.cpp
)
target_link_libraries(app_detect PUBLIC app_core rt_core)
if(TARGET rt_storage)
  target_link_libraries(app_detect PUBLIC rt_storage)
  target_compile_definitions(app_detect PRIVATE TUNER_HAVE_STORAGE=1)
endif()
