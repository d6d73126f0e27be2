#pragma once

#include "CliCommand.h"

#include <vector>

// korvex-cli's whole command line on `app`: its name, help layout, version flags (--version
// printing JSON when `versionAsJson`) and every command. The program parses with it; the generators of the
// man page's command section and of the shell completions read it, so that they name every command and option
// there is.
std::vector<CCliCommand> DescribeKorvexCli(CLI::App& app, bool versionAsJson);
