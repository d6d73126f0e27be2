#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/) and prints their tables: the best time of each
# operation, a memcpy or memset of the bytes it writes, the ratio and the target where one is set.
# korvex-bench (the core, and the programs as processes), then korvex-bench-widgets (the
# widgets), with the same options; a --benchmark_out file of the second is named apart.
# Usage: scripts/bench.sh [options of both programs, e.g. --benchmark_filter=Load]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh" libbenchmark-dev xvfb # the window program at rest is timed under a real X server

build_dir=$root/build-bench
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEX_BUILD_BENCH=ON \
    -DKORVEX_BUILD_GUI=ON -DKORVEX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --parallel "$(($(nproc) < 8 ? $(nproc) : 8))" --target korvex-bench korvex-bench-widgets

widget_options=()
for option in "$@"; do
    if [[ $option == --benchmark_out=* ]]; then
        out=${option#--benchmark_out=}
        option=--benchmark_out=$(dirname "$out")/widgets-$(basename "$out")
    fi
    widget_options+=("$option")
done
"$build_dir/bench/korvex-bench" "$@"
"$build_dir/bench/korvex-bench-widgets" "${widget_options[@]}"
