#pragma once

#include <functional>

namespace CLI {
class App;
}

// A subcommand of korvex-cli: its parser, and what to run once the command line named it.
// `run` returns the process's exit code.
struct CCliCommand {
    CLI::App* pApp = nullptr;
    std::function<int()> run;
};

// Each command adds its subcommand with its options to `parent`.
CCliCommand AddInfoCommand(CLI::App& parent);
CCliCommand AddConvertCommand(CLI::App& parent);
CCliCommand AddPackCommand(CLI::App& parent);
CCliCommand AddCheckCommand(CLI::App& parent);
CCliCommand AddExportAllCommand(CLI::App& parent);
CCliCommand AddIdsCommand(CLI::App& parent);
CCliCommand AddRenderCommand(CLI::App& parent);
CCliCommand AddArrangeCommand(CLI::App& parent);
CCliCommand AddExtractCommand(CLI::App& parent);
// `help COMMAND` prints what `COMMAND --help` prints; `parent` must outlive the command.
CCliCommand AddHelpCommand(CLI::App& parent);
