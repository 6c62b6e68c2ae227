#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need, and any named as arguments;
# does nothing when all are there.
set -euo pipefail
PACKAGES=(cmake ninja-build pkg-config g++ libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev fonts-wqy-microhei libgles-dev libegl-dev libgl1-mesa-dri libopenal-dev libsndfile1-dev libcjson-dev libxml2-dev libminizip-dev zlib1g-dev libssl-dev libcurl4-openssl-dev libsqlite3-dev openssl libgtest-dev libgmock-dev libbenchmark-dev "$@")
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
