#include "CliApp.h"

#include "CliHelp.h"
#include "CliSupport.h"
#include "VersionFlags.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

namespace {

// The parser's own errors, in the form of every other message, with where to read more.
std::string FailureMessage(const CLI::App* app, const CLI::Error& error) {
    const std::vector<CLI::App*> parsed = app->get_subcommands();
    const std::string command = parsed.empty() ? "" : " " + parsed.front()->get_name();
    return std::string(kMessagePrefix) + error.what() + " (see 'korvex-cli" + command + " --help')\n";
}

} // namespace

std::vector<CCliCommand> DescribeKorvexCli(CLI::App& app, bool versionAsJson) {
    app.description(
        "Korvex's VRAM layout work for build scripts: TIM, BMP and PNG images, projects, texture IDs and "
        "the VRAM map.");
    app.name("korvex-cli");
    // Set before the commands are added, which take them over.
    app.formatter(std::make_shared<CWrappingFormatter>(HelpWidth()));
    app.footer(kExitCodeHelp);
    app.failure_message(FailureMessage);
    AddVersionFlags(app, versionAsJson);
    app.require_subcommand(1);
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.group("Commands");

    return {
        AddInfoCommand(app),      AddConvertCommand(app), AddPackCommand(app),   AddCheckCommand(app),
        AddExportAllCommand(app), AddIdsCommand(app),     AddRenderCommand(app), AddArrangeCommand(app),
        AddExtractCommand(app),   AddHelpCommand(app),
    };
}
