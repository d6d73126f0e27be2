#!/usr/bin/env bash
# Checks that the changed C++ files are formatted as .clang-format says, with clang-format 14
# (other versions lay some code out differently); --fix formats them in place instead.
#
# Which files count as changed:
#   scripts/check-format.sh BASE   every file that differs between the merge base of BASE and
#                                  HEAD and the working tree (e.g. BASE=main on a branch)
#   scripts/check-format.sh        every file that differs between HEAD~1 and the working tree:
#                                  the last commit, and for a merge commit everything the merged
#                                  branch brought; that is what CI checks on its fresh clone,
#                                  which has the history but no other branch. Without HEAD~1
#                                  (a first commit, a shallow clone) every file is checked.
# Files not yet added to git count as changed too.
# Usage: scripts/check-format.sh [--fix] [BASE]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

fix=false
if [[ ${1:-} == --fix ]]; then
    fix=true
    shift
fi
if (($# > 1)); then
    echo "usage: scripts/check-format.sh [--fix] [BASE]" >&2
    exit 2
fi

"$root/scripts/deps.sh" clang-format-14

patterns=('*.cpp' '*.h')
if (($# == 1)); then
    base=$(git merge-base "$1" HEAD)
elif git rev-parse --verify --quiet HEAD~1 >/dev/null; then
    base=HEAD~1
else
    base=
fi
scope=changed
if [[ -n $base ]]; then
    mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- "${patterns[@]}")
else
    scope="(no HEAD~1 to compare with) tracked"
    mapfile -t files < <(git ls-files -- "${patterns[@]}")
fi
mapfile -t -O "${#files[@]}" files < <(git ls-files --others --exclude-standard -- "${patterns[@]}")

if ((${#files[@]} == 0)); then
    echo "check-format: no $scope C++ files"
    exit 0
fi
if $fix; then
    clang-format-14 -i "${files[@]}"
    echo "check-format: formatted ${#files[@]} file(s)"
    exit 0
fi
if ! clang-format-14 --dry-run --Werror "${files[@]}"; then
    echo "check-format: the files above are not formatted; scripts/check-format.sh --fix ${1:-} formats them" >&2
    exit 1
fi
echo "check-format: ${#files[@]} $scope C++ file(s) formatted"
