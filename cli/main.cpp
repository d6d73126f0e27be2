#include "CliCommand.h"
#include "CliHelp.h"
#include "CliMessageBox.h"
#include "CliSupport.h"
#include "TimEntry.h"
#include "VersionFlags.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The parser's own errors, in the form of every other message, with where to read more.
std::string FailureMessage(const CLI::App* app, const CLI::Error& error) {
    const std::vector<CLI::App*> parsed = app->get_subcommands();
    const std::string command = parsed.empty() ? "" : " " + parsed.front()->get_name();
    return std::string(kMessagePrefix) + error.what() + " (see 'korvex-cli" + command + " --help')\n";
}

// The first argument that is not an option names the command (korvex-cli itself takes flags only).
std::string_view CommandWord(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-')
            return argv[i];
    return {};
}

} // namespace

int main(int argc, char** argv) {
    // Only render draws, and builds its bitmaps when it does.
    CTimEntry::s_readBuildsDisplayBitmaps = false;
    CLI::App app{
        "Korvex's VRAM layout work for build scripts: TIM, BMP and PNG images, projects, texture IDs and "
        "the VRAM map."};
    app.name("korvex-cli");
    // Set before the commands are added, which take them over.
    app.formatter(std::make_shared<CWrappingFormatter>(HelpWidth()));
    app.footer(kExitCodeHelp);
    app.failure_message(FailureMessage);
    AddVersionFlags(app, VersionAsJson(argc, argv));
    app.require_subcommand(1);
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.group("Commands");

    const std::vector<CCliCommand> commands = {
        AddInfoCommand(app),      AddConvertCommand(app), AddPackCommand(app),   AddCheckCommand(app),
        AddExportAllCommand(app), AddIdsCommand(app),     AddRenderCommand(app), AddArrangeCommand(app),
        AddExtractCommand(app),   AddHelpCommand(app),
    };

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests end parsing with exit code 0; everything else is bad usage.
        if (e.get_exit_code() == 0)
            return app.exit(e);
        if (app.get_subcommands().empty()) {
            const std::string_view word = CommandWord(argc, argv);
            PrintError(word.empty() ? "a command is required; the commands are " + CommandNames(app) +
                                          " (see 'korvex-cli --help')"
                                    : NotACommandMessage(app, word));
        } else {
            app.exit(e);
        }
        return kExitUsage;
    }

    CCliMessageBox messageBox;
    CScopedMessageBox installed(messageBox);
    for (const CCliCommand& command : commands) {
        if (command.pApp->parsed())
            return command.run();
    }
    return kExitUsage;
}
