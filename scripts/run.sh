#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts Korvex. Without arguments it opens a
# demo project made afresh in build/demo/.
# Only the two programs are built, not the tests, so the first start is minutes sooner. They
# are built in build/, the folder scripts/test.sh uses too: the tests then add their own
# programs to what is built already instead of compiling everything again.
# Usage: scripts/run.sh [arguments for the program...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build" --target programs
if [[ -x $root/build/app/korvex ]]; then
    if (($# == 0)); then
        set -- "$(python3 "$root/scripts/make_demo.py" "$root/build/demo")"
    fi
    exec "$root/build/app/korvex" "$@"
fi
exec "$root/build/cli/korvex-cli" --help
