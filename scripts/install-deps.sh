#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package Kestrace needs to build, run and test.
# Packages already present are skipped, so a second run costs a second.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  # SVG pictures of the analysis window
  qt6-svg-dev
  # Qt's own texts (standard buttons, colour and file dialogs) in Chinese
  qt6-translations-l10n
  libserialport-dev
  # DXF drawings as reference paths
  libdxflib-dev
  # the journal's checksums (CRC-32)
  zlib1g-dev
  # Modbus TCP and RTU links, and the independent peers the tests run against them
  libmodbus-dev python3-pymodbus python3-serial python3-serial-asyncio mbpoll
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fonts-dejavu-core fonts-liberation
  xvfb xauth
  clang-format
  # the frame-decoder fuzz target (libFuzzer)
  clang-14 libclang-rt-14-dev
  # screenshots of real windows under Xvfb (scripts/screenshot.sh)
  x11-apps imagemagick xdotool
  # window properties (WM_TRANSIENT_FOR, the stacking order) read by the X tests
  x11-utils
  # a window manager for walking the windows by hand as a user would
  openbox
  # the Debian package (scripts/package.sh) and its checks
  dpkg-dev desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
