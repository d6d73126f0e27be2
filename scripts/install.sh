#!/usr/bin/env bash
# Builds Korvex for release in build-release/ (without the tests) and installs it below PREFIX,
# programs stripped: bin/korvex, bin/korvex-cli, the desktop entry, the icons, the .kpj file
# type, the man pages, the shell completions and the CMake package. Uses sudo for the copying
# when PREFIX is not writable.
# Usage: scripts/install.sh PREFIX   (e.g. ~/.local or /usr/local)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if (($# != 1)); then
    echo "usage: scripts/install.sh PREFIX   (e.g. ~/.local or /usr/local)" >&2
    exit 2
fi
prefix=$(realpath -m "$1")

"$root/scripts/deps.sh"
CMAKE_BUILD_TYPE=Release "$root/scripts/build.sh" "$root/build-release" -DKORVEX_BUILD_TESTS=OFF

# The nearest folder of PREFIX that exists decides whether we may write there.
existing=$prefix
while [[ ! -d $existing ]]; do
    existing=$(dirname "$existing")
done
sudo=()
if [[ ! -w $existing && $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
"${sudo[@]}" cmake --install "$root/build-release" --prefix "$prefix" --strip

# Desktops read the file types and the entries from caches: refresh those below PREFIX (the
# tools say so when PREFIX is a folder the desktop does not search).
if command -v update-mime-database >/dev/null 2>&1; then
    "${sudo[@]}" update-mime-database "$prefix/share/mime" ||
        echo "install.sh: could not refresh the MIME database in $prefix/share/mime" >&2
fi
if command -v update-desktop-database >/dev/null 2>&1; then
    "${sudo[@]}" update-desktop-database "$prefix/share/applications" ||
        echo "install.sh: could not refresh the desktop entries in $prefix/share/applications" >&2
fi
echo "Installed below $prefix: start it with $prefix/bin/korvex"
