#include <iostream>
#include <string>
#include <vector>

#include "AnalyzeCli.hpp"

int main(int argc, char** argv) { return runAnalyze(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr); }
