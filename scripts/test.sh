#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Usage: scripts/test.sh [--sanitize]   (--sanitize: AddressSanitizer + UBSan build in build-asan/)
# The tests over the third-party TIM/BMP corpus use KORVEX_CORPUS_DIR (default: ../shared/corpus
# beside the repository) and skip without it, unless KORVEX_REQUIRE_CORPUS=1.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"

build_dir=$root/build
options=(-DKORVEX_BUILD_TESTS=ON)
if [[ ${1:-} == --sanitize ]]; then
    build_dir=$root/build-asan
    options+=(-DKORVEX_SANITIZE=ON)
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi

"$root/scripts/build.sh" "$build_dir" "${options[@]}"
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 300 || status=$?
# The tests over the third-party corpus skip where there is none; their one line says how to add it.
grep -m1 -ho 'No third-party corpus in .*' "$build_dir/Testing/Temporary/LastTest.log" || true
exit "$status"
