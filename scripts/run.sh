#!/usr/bin/env bash
# Installs what is missing, builds Korvex and starts it. Without arguments it opens a demo
# project made afresh in build/demo/ (project files hold full paths).
# Usage: scripts/run.sh [arguments for the program...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build"
if [[ -x $root/build/app/korvex ]]; then
    if (($# == 0)); then
        set -- "$(python3 "$root/scripts/make_demo.py" "$root/build/demo")"
    fi
    exec "$root/build/app/korvex" "$@"
fi
exec "$root/build/cli/korvex-cli" --help
