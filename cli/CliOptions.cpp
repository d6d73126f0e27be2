/*
 * Adds options to a command's CLI11 parser, with their help text and checks in one place. Parsing
 * writes through the references passed in, so the variables behind them must still exist when the
 * command line is parsed.
 */
#include "CliOptions.h"

#include <CLI/CLI.hpp>

CLI::Option* AddNoSearchFlag(CLI::App& app, bool& noSearch) {
    return app.add_flag("--no-search", noSearch,
                        "Do not look in the project's folder for images gone from the full paths the project "
                        "file gives: such an image fails to load");
}

CLI::Option* AddDepfileOption(CLI::App& app, std::string& depfile, const std::string& target,
                              const std::string& dependencies) {
    return app
        .add_option("--depfile", depfile,
                    "Also write a depfile in Make's form, as GCC's -MF does, for Make, Ninja and CMake's "
                    "add_custom_command DEPFILE: " +
                        target + " as its target, depending on " + dependencies +
                        ". It is written once the target is in place; an image that did not load is not "
                        "named")
        ->type_name("FILE");
}

CLI::Option* AddPositionOption(CLI::App& app, const std::string& name, VramPosition& position,
                               const std::string& description) {
    // The comma splits one argument into two values, and the range check runs on each: 640,256
    // passes, 640,65536 is refused.
    return app.add_option(name, position, description)
        ->delimiter(',')
        ->type_name("X,Y")
        ->check(CLI::Range(0, 0xFFFF));
}
