#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need, and any named as arguments;
# does nothing when all are there.
set -euo pipefail
PACKAGES=(cmake ninja-build pkg-config g++ libsdl2-dev libsdl2-image-dev libpng-dev libsdl2-ttf-dev fonts-wqy-microhei libgles-dev libegl-dev libgl1-mesa-dri libopenal-dev libsndfile1-dev libcjson-dev libxml2-dev libminizip-dev zlib1g-dev libssl-dev libcurl4-openssl-dev libsqlite3-dev openssl libgtest-dev libgmock-dev libbenchmark-dev lld clang-format-14 clang-tidy-14 "$@")
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
# A fresh machine's own start-up update may hold the package manager's lock for minutes: apt waits
# for the lock (DT_APT_LOCK_WAIT seconds, default 600) instead of failing at once.
LOCK_WAIT="${DT_APT_LOCK_WAIT:-600}"
APT=(apt-get -o "DPkg::Lock::Timeout=${LOCK_WAIT}")
say_who_holds_the_lock() {
  local holders
  holders=$(pgrep -a -x 'apt|apt-get|dpkg|unattended-upgr|unattended-upgrade' 2>/dev/null || true)
  if [ -n "$holders" ]; then
    echo "The package manager's lock is held by:"
    echo "$holders" | sed 's/^/  /'
    echo "Waiting up to ${LOCK_WAIT}s for it to be released (apt says when it gets the lock)."
  fi
}
echo "Installing: ${missing[*]}"
say_who_holds_the_lock
$SUDO "${APT[@]}" update -q
say_who_holds_the_lock
DEBIAN_FRONTEND=noninteractive $SUDO "${APT[@]}" install -y -q "${missing[@]}"
