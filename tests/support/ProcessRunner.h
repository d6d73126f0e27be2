#pragma once

#include <string>
#include <vector>

// What one run of a program gave.
struct CProcessResult {
    int exitCode = -1; // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// The strings' characters as posix_spawn takes an argument or environment list: a pointer to
// each, then a null pointer. The strings must outlive the list.
std::vector<char*> ArgumentPointers(std::vector<std::string>& texts);

// Runs `program` with `args` and standard input empty, and collects both output streams;
// standard output comes through a pipe, as in a shell pipeline. `environment` holds
// "NAME=value" entries that are added to this process's environment or replace its own.
CProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& environment = {});

// The full path of the program `name` in a folder of PATH, or empty when none has it.
std::string FindOnPath(const std::string& name);
