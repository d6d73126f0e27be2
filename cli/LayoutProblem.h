#pragma once

#include <string>
#include <string_view>

// A problem found in a layout, written as a compiler writes one about a whole file, so that a
// build log shows the reason beside the failed step and editors can jump to the file.
enum class EProblemSeverity { Error, Warning };

// "PATH: error: RULE: MESSAGE" (or "warning:" for what does not fail the command) on standard
// error, without the program's name. RULE is a rule's name as `check --rules` prints it, or
// "overlap". The path is written as a tab-separated column writes it, so that a name cannot
// start a line of its own.
void PrintLayoutProblem(EProblemSeverity severity, const std::string& path, std::string_view rule,
                        const std::string& message);
