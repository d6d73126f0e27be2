#pragma once

#include <string>
#include <vector>

// What one run of the built korvex-cli gave.
struct CCliResult {
    int exitCode = -1; // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs korvex-cli with `args`, standard input empty, and collects both output streams.
CCliResult RunCli(const std::vector<std::string>& args);
