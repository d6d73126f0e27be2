/*
 * Builds the version flags of the command line and settles, before CLI11 parses anything, whether
 * the version is to be printed as JSON.
 */
#include "VersionFlags.h"

#include "EntryReport.h"
#include "Version.h"

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>

namespace {

std::string VersionJson() {
    return JsonText({{"version", kKorvexVersion}, {"commit", kKorvexCommit}, {"jsonVersion", kJsonVersion}});
}

} // namespace

void AddVersionFlags(CLI::App& app, bool asJson) {
    app.set_version_flag("--version", asJson ? VersionJson() : "korvex-cli " + VersionText(),
                         "Print the version and exit");
    const std::string jsonHelp = "With --version: print {\"version\", \"commit\", \"jsonVersion\"}, where "
                                 "jsonVersion is the version of every command's JSON output (raised when a "
                                 "caller would notice a change)";
    app.add_flag("--json", jsonHelp);
}

bool VersionAsJson(int argc, char** argv) {
    // The scan ends at the first argument without a leading '-', so in "info --json" the flag
    // belongs to the command and the result is false. An empty argument ends it too.
    for (int i = 1; i < argc && argv[i][0] == '-'; ++i)
        if (std::string_view(argv[i]) == "--json")
            return true;
    return false;
}
