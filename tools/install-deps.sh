#!/usr/bin/env bash
# Installs every Debian package Kelvaron needs to build, test and benchmark.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev libgl-dev
  libssl-dev libcurl4-openssl-dev libxxhash-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 fdupes jdupes xdg-utils time
  qt6-svg-dev qt6-image-formats-plugins xvfb xauth x11-utils imagemagick fonts-dejavu-core
  openbox dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
