// korvex-cli-describe: what the build installs beside korvex-cli and derives from its command
// line, written to standard output: a shell's completion script or the man page's commands.
#include "CliApp.h"
#include "ShellCompletion.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <map>
#include <string>

int main(int argc, char** argv) {
    using Generator = std::string (*)(CLI::App&);
    const std::map<std::string, Generator> generators = {
        {"bash", BashCompletion},
        {"zsh", ZshCompletion},
        {"fish", FishCompletion},
        {"man-commands", ManPageCommands},
    };
    const auto generator = argc == 2 ? generators.find(argv[1]) : generators.end();
    if (generator == generators.end()) {
        std::fputs("usage: korvex-cli-describe bash|zsh|fish|man-commands\n", stderr);
        return 2;
    }
    CLI::App app;
    DescribeKorvexCli(app, false);
    std::fputs(generator->second(app).c_str(), stdout);
    return 0;
}
