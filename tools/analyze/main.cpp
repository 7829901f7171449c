/*
 * Hands the arguments after the program name to runAnalyze and turns an escaped exception into an
 * exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "AnalyzeCli.hpp"
#include "runtime/core/Uncaught.hpp"

int main(int argc, char** argv) {
    try {
        return runAnalyze(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    } catch (...) {
        return rt::reportUncaught("analyze");
    }
}
