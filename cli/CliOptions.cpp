#include "CliOptions.h"

#include <CLI/CLI.hpp>

CLI::Option* AddPositionOption(CLI::App& app, const std::string& name, VramPosition& position,
                               const std::string& description) {
    return app.add_option(name, position, description)
        ->delimiter(',')
        ->type_name("X,Y")
        ->check(CLI::Range(0, 0xFFFF));
}
