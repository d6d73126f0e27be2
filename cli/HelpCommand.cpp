/*
 * Prints the program's help when no command is named, else the help of the subcommand with exactly
 * that name. An unknown name is reported as an error and gives kExitUsage.
 */
#include "CliCommand.h"
#include "CliHelp.h"
#include "CliSupport.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

int RunHelp(CLI::App& program, const std::string& name) {
    if (name.empty()) {
        // The program's help as --help prints it: the program's own formatter, not this
        // command's, which would print the help of help.
        std::cout << program.get_formatter()->make_help(&program, program.get_name(),
                                                        CLI::AppFormatMode::Normal);
        return kExitOk;
    }
    const std::vector<CLI::App*> named =
        program.get_subcommands([&name](const CLI::App* command) { return command->get_name() == name; });
    if (named.empty()) {
        PrintError(NotACommandMessage(program, name));
        return kExitUsage;
    }
    // Passing the program's name puts it before the command's in the usage line, as in "korvex-cli
    // convert".
    std::cout << named.front()->help(program.get_name());
    return kExitOk;
}

} // namespace

CCliCommand AddHelpCommand(CLI::App& parent) {
    auto name = std::make_shared<std::string>();
    CLI::App* app = parent.add_subcommand(
        "help", "Print the help of a command. 'korvex-cli help COMMAND' prints what 'korvex-cli COMMAND "
                "--help' prints, and 'korvex-cli help' alone what 'korvex-cli --help' prints.");
    app->add_option("COMMAND", *name, "The command whose help is printed");
    // `parent` is captured by reference, so the program must outlive the returned command. The
    // name is shared because parsing fills it later; it stays empty when COMMAND is left out.
    return {app, [&parent, name] { return RunHelp(parent, *name); }};
}
