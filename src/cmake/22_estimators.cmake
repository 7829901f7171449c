# The detector's other estimators (harmonic vote, cepstrum, autocorrelation, the YIN
# family) and the tone-learning experiment. The live road never calls them; they live
# apart from app_detect and out of the app's own link, so the tuner carries none of them.
# Paths are relative to src/, which includes this fragment.
find_package(Eigen3 3.3 REQUIRED NO_MODULE)
add_library(app_estimators STATIC
  core/utils/algs/PeachDetectorEstimators.cpp
  core/utils/algs/YinPeach.cpp
  core/utils/algs/ACorrFFT.cpp
  core/utils/algs/FFT_Bit.cpp
  core/utils/EstimatorRun.cpp
)
target_include_directories(app_estimators PUBLIC ${TUNER_ROOT}/src ${TUNER_ROOT})
target_link_libraries(app_estimators PUBLIC app_detect app_core Eigen3::Eigen)

# The tone-learning experiment: the sweep, the recording and the perceptron's training.
add_library(app_learning STATIC
  core/learning/LController.cpp
  core/learning/ToneGenerator.cpp
)
target_include_directories(app_learning PUBLIC ${TUNER_ROOT}/src ${TUNER_ROOT})
target_link_libraries(app_learning PUBLIC app_core rt_audio rt_storage rt_neural nlohmann_json::nlohmann_json)
