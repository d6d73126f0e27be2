#!/usr/bin/env bash
# Installs the Debian packages Korvex needs to build and test, when they are missing, and says
# which and why before apt starts (apt's own progress follows: downloading takes a while on a
# new machine).
# Usage: scripts/deps.sh [extra-package...]
set -euo pipefail

packages=(
    cmake g++ make ninja-build pkg-config # the build
    qt6-base-dev libgl-dev                # the desktop program
    libspng-dev zlib1g-dev                # PNG images, in the core
    libzstd-dev liblzma-dev               # emulators' save states packed by zstd or xz (VRAM references)
    nlohmann-json3-dev libcli11-dev       # korvex-cli
    libgtest-dev libgmock-dev             # the tests
    desktop-file-utils shared-mime-info   # checking the desktop entry and the .kpj file type
    help2man                              # the man pages, written from the programs' --help
    zsh fish                              # checking korvex-cli's completions in those shells
    python3                               # the scripts that draw the demo project and the artwork
    fonts-ipafont-gothic                  # the Japanese status-bar prompts
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
echo "deps.sh: installing ${#missing[@]} missing Debian package(s): ${missing[*]}"
echo "deps.sh: updating the package lists"
"${sudo[@]}" apt-get update
echo "deps.sh: downloading and installing (with what they need)"
progress=()
if [[ -t 1 ]]; then
    progress=(-o Dpkg::Progress-Fancy=1) # a progress bar at the foot of the terminal
fi
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${progress[@]}" \
    "${missing[@]}"
echo "deps.sh: done"
