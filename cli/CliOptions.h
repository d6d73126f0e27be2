#pragma once

#include <string>
#include <utility>

namespace CLI {
class App;
class Option;
} // namespace CLI

// A VRAM position given as "X,Y". Each value must fit the entry's 16-bit position field; whether
// the block then lies inside VRAM depends on its size, which the command checks.
using VramPosition = std::pair<int, int>;

// --no-search, for the commands that open a project.
CLI::Option* AddNoSearchFlag(CLI::App& app, bool& noSearch);

// --depfile FILE, for the commands whose output a build tool remakes; `target` and
// `dependencies` tell in the help what the depfile names.
CLI::Option* AddDepfileOption(CLI::App& app, std::string& depfile, const std::string& target,
                              const std::string& dependencies);

CLI::Option* AddPositionOption(CLI::App& app, const std::string& name, VramPosition& position,
                               const std::string& description);
