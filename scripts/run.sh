#!/usr/bin/env bash
# Installs what is missing, builds Korvex and starts it.
# Usage: scripts/run.sh [arguments for the program...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build"
if [[ -x $root/build/app/korvex ]]; then
    exec "$root/build/app/korvex" "$@"
fi
exec "$root/build/cli/korvex-cli" --help
