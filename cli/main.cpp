#include "CliCommand.h"
#include "CliMessageBox.h"
#include "CliSupport.h"

#include <CLI/CLI.hpp>

#include <vector>

int main(int argc, char** argv) {
    CLI::App app{"korvex-cli: TIM and BMP images for the PlayStation's VRAM, from the command line."};
    app.name("korvex-cli");
    app.require_subcommand(1);

    const std::vector<CCliCommand> commands = {
        AddInfoCommand(app),   AddConvertCommand(app),   AddPackCommand(app),
        AddCheckCommand(app),  AddExportAllCommand(app), AddIdsCommand(app),
#ifdef KORVEX_CLI_RENDER
        AddRenderCommand(app),
#endif
    };

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests end parsing with exit code 0; everything else is bad usage.
        return app.exit(e) == 0 ? kExitOk : kExitUsage;
    }

    CCliMessageBox messageBox;
    CScopedMessageBox installed(messageBox);
    for (const CCliCommand& command : commands) {
        if (command.pApp->parsed())
            return command.run();
    }
    return kExitUsage;
}
