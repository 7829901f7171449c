/*
 * Supplies the aubio functions with no methods and empty runs.
 */
#include "Detectors.hpp"

std::vector<std::string> aubioMethods() { return {}; }

DetectorRun runAubio(const std::string&, std::span<const float>, int, double) { return {}; }
