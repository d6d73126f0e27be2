#pragma once

#include <CLI/CLI.hpp>

#include <string>

// Completion scripts for korvex-cli's commands and options, read off its CLI11 definition
// (DescribeKorvexCli), so that no command or option can be missing from them. An option that
// takes a value and a positional argument complete file names, a positional argument named
// COMMAND the commands.
std::string BashCompletion(CLI::App& app);
std::string ZshCompletion(CLI::App& app);
std::string FishCompletion(CLI::App& app);

// Every command's --help as a man page section for help2man's --include.
std::string ManPageCommands(CLI::App& app);
