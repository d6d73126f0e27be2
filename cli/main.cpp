#include "CliApp.h"
#include "CliHelp.h"
#include "CliMessageBox.h"
#include "CliSupport.h"
#include "TimEntry.h"
#include "VersionFlags.h"

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace {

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
    CLI::App app;
    const std::vector<CCliCommand> commands = DescribeKorvexCli(app, VersionAsJson(argc, argv));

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
