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
  core/utils/AnalyzerMessages.cpp
  core/utils/algs/PeachDetector.cpp
  core/utils/algs/Amdf.cpp
  core/utils/algs/ZeroCross.cpp
  SigAnalyzerWorker.cpp
)
# The analyzer's records travel to and from its background worker as AMF3.
target_link_libraries(app_detect PUBLIC app_core rt_core rt_storage rt_worker)
