#pragma once

#include <string>
#include <utility>

namespace CLI {
class App;
class Option;
} // namespace CLI

// A VRAM position given as "X,Y". Each value must fit the entry's 16-bit position field;
// like the TIM information dialog, the option does not insist on a place inside VRAM.
using VramPosition = std::pair<int, int>;

CLI::Option* AddPositionOption(CLI::App& app, const std::string& name, VramPosition& position,
                               const std::string& description);
