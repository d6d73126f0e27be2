/*
 * Registers the options that more than one command takes, so their names, checks and help stay the
 * same everywhere.
 */
#include "CliOptions.h"

#include <CLI/CLI.hpp>

CLI::Option* AddNoSearchFlag(CLI::App& app, bool& noSearch) {
    return app.add_flag("--no-search", noSearch,
                        "Do not look in the project's folder for images gone from the full paths the project "
                        "file gives: such an image fails to load");
}

CLI::Option* AddPositionOption(CLI::App& app, const std::string& name, VramPosition& position,
                               const std::string& description) {
    // The delimiter splits one argument such as 640,0 into the pair; the range check then tests
    // each half.
    return app.add_option(name, position, description)
        ->delimiter(',')
        ->type_name("X,Y")
        ->check(CLI::Range(0, 0xFFFF));
}
