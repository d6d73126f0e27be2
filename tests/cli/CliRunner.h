#pragma once

#include "ProcessRunner.h"

#include <string>
#include <vector>

using CCliResult = CProcessResult;

// Runs the built korvex-cli with `args`, standard input empty, and collects both output streams.
inline CCliResult RunCli(const std::vector<std::string>& args) {
    return RunProgram(KORVEX_CLI_PATH, args);
}
