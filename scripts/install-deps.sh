#!/usr/bin/env bash
# Installs every Debian package that Tallora's build, tests and benchmarks need.
# This is the one list of system dependencies. Safe to run again: it only installs what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-httpserver-dev qt6-svg-dev qt6-websockets-dev qt6-wayland libgl-dev libxkbcommon-dev libvulkan-dev
  qt6-multimedia-dev gstreamer1.0-plugins-good
  qt6-webengine-dev
  libicu-dev libsqlite3-dev libssl-dev zlib1g-dev
  libplist-dev libsecret-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev clang-format
  fonts-dejavu-core fonts-freefont-ttf
  poppler-utils
  dbus-daemon
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
