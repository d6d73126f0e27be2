#pragma once

namespace CLI {
class App;
}

// korvex-cli's --version, and --json beside it for {"version", "commit", "jsonVersion"}.
// CLI11 prints the version the moment it parses --version, before a --json after it would be
// parsed, so the caller tells whether --json was given (VersionAsJson).
void AddVersionFlags(CLI::App& app, bool asJson);

// Whether korvex-cli itself, before any command word, was given --json.
bool VersionAsJson(int argc, char** argv);
