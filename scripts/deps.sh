#!/usr/bin/env bash
# Installs the Debian packages Korvex needs to build and test, when they are missing.
# Usage: scripts/deps.sh [extra-package...]
set -euo pipefail

packages=(cmake g++ make ninja-build pkg-config libgtest-dev libgmock-dev
          qt6-base-dev libgl-dev nlohmann-json3-dev libcli11-dev libspng-dev zlib1g-dev python3
          fonts-ipafont-gothic "$@")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
