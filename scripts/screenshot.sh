#!/usr/bin/env bash
# Builds Korvex and takes the README's picture of the main window with the demo project.
# Usage: scripts/screenshot.sh [OUT.png]   (default: docs/screenshot.png)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$root/docs/screenshot.png}
"$root/scripts/build.sh" "$root/build" >/dev/null
project=$(python3 "$root/scripts/make_demo.py" "$root/build/demo")
mkdir -p "$(dirname "$out")"
"$root/build/tests/app/korvex_screenshot" "$project" "$out"
echo "$out"
