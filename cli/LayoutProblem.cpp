/*
 * Writes one layout problem to standard error, passing the rule's length to %.*s because a
 * string_view need not end in a null.
 */
#include "LayoutProblem.h"

#include "EntryReport.h"

#include <cstdio>

void PrintLayoutProblem(EProblemSeverity severity, const std::string& path, std::string_view rule,
                        const std::string& message) {
    const char* kind = severity == EProblemSeverity::Error ? "error" : "warning";
    std::fprintf(stderr, "%s: %s: %.*s: %s\n", TabField(path).c_str(), kind, static_cast<int>(rule.size()),
                 rule.data(), message.c_str());
}
