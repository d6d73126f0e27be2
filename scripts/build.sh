#!/usr/bin/env bash
# Configures and builds Korvex in BUILD_DIR (default: build/) with the given CMake options.
# Usage: scripts/build.sh BUILD_DIR [cmake -D options...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$root/build}
shift || true

generator=()
if command -v ninja >/dev/null 2>&1 && [[ ! -f $build_dir/Makefile ]]; then
    generator=(-G Ninja)
fi
cmake -S "$root" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
