#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the optimised build and prints its path
# (build/kestrace_VERSION_ARCH.deb). Install it with: sudo apt-get install ./build/kestrace_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target kestrace kestrace-cli plcsim kestrace_icons
rm -f build/kestrace_*.deb
(cd build && cpack -G DEB >/dev/null)
ls build/kestrace_*.deb
