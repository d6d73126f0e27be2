#pragma once

#include <string>
#include <string_view>

// The program's string table (UTF-8). An ID that is not in the table gives an empty text.
std::string_view LoadString(unsigned id);

// String `id` with its first placeholder (%s or %d) replaced by `argument`.
std::string FormatString(unsigned id, std::string_view argument);

// The first or second line of a command's string: the status-bar prompt and the tooltip.
std::string_view CommandPrompt(unsigned id);
std::string_view CommandTooltip(unsigned id);
