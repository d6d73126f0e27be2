#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one for a fixed time.
# Fails on the first finding (crash, sanitizer report, leak, timeout, out-of-memory).
# Usage: scripts/fuzz.sh [SECONDS-PER-TARGET [TARGET...]]   (default: 60 seconds, every target)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
    targets=(load_tim load_bmp load_png write_path open_project read_reference)
fi

"$root/scripts/deps.sh" clang-14 libclang-rt-14-dev

build_dir=$root/build-fuzz
# Warnings are errors when KORVEX_WERROR=ON, as in scripts/build.sh.
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DKORVEX_BUILD_FUZZ=ON -DKORVEX_BUILD_GUI=OFF -DKORVEX_BUILD_TESTS=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR="${KORVEX_WERROR:-OFF}"
cmake --build "$build_dir" --parallel "$(($(nproc) < 8 ? $(nproc) : 8))" \
    --target "${targets[@]/#/korvex-fuzz-}" "${targets[@]/#/korvex-replay-}"

# The seed folders of a target (under fuzz/corpus/).
seeds_of() {
    case $1 in
    write_path) echo load_tim load_bmp ;;
    *) echo "$1" ;;
    esac
}

# The targets load their inputs from files and write what they export, each write synced to
# disk: on a memory filesystem that costs nothing, on a disk it slows fuzzing some fifty times.
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then
    export TMPDIR=/dev/shm
fi

for target in "${targets[@]}"; do
    # New inputs go to the working corpus in the build folder, which grows from run to run;
    # the committed seeds and past findings are only read.
    work=$build_dir/fuzz-corpus/$target
    findings=$build_dir/fuzz-findings/$target
    mkdir -p "$work" "$findings"
    seed_dirs=()
    for s in $(seeds_of "$target"); do
        seed_dirs+=("$root/fuzz/corpus/$s")
    done
    echo "== fuzzing $target for ${seconds}s"
    if ! "$build_dir/fuzz/korvex-fuzz-$target" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$findings/" \
        "$work" "${seed_dirs[@]}" "$root/fuzz/crashers" >"$build_dir/fuzz-$target.log" 2>&1; then
        tail -n 60 "$build_dir/fuzz-$target.log"
        echo "fuzz: $target found a problem; the input is in $findings/" >&2
        echo "fuzz: reproduce with $build_dir/fuzz/korvex-replay-$target FILE, then keep it in fuzz/crashers/" >&2
        exit 1
    fi
    grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$build_dir/fuzz-$target.log" || true
done
