#!/usr/bin/env bash
# Configures and builds Korvex in BUILD_DIR (default: build/) with the given CMake options;
# after --target only the targets named (and what they need) are built.
# KORVEX_WERROR=ON in the environment turns compiler warnings into errors (CI sets it); without
# it a build keeps going past warnings, also in a folder that CI's settings built before.
# Usage: scripts/build.sh BUILD_DIR [cmake -D options...] [--target TARGET...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$root/build}
shift || true

options=()
while (($# > 0)) && [[ $1 != --target ]]; do
    options+=("$1")
    shift
done
targets=("$@")

generator=()
if command -v ninja >/dev/null 2>&1 && [[ ! -f $build_dir/Makefile ]]; then
    generator=(-G Ninja)
fi
cmake -S "$root" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" \
    -DCMAKE_COMPILE_WARNING_AS_ERROR="${KORVEX_WERROR:-OFF}" "${options[@]}"
cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
