// The analyze tool: feeds a WAV file through the block analyzer as the microphone
// controller does and prints every pitch result.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs the tool on its arguments (without the program name). Returns the exit status:
// 0 on success, 2 for wrong arguments or an unreadable file (with the usage on err).
int runAnalyze(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
