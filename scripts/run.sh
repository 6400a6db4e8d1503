#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kestrace. Arguments go to the application
# (an optional language code: 0 Simplified Chinese, 1 English).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target kestrace

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running on a virtual X server (xvfb-run); nothing will be visible." >&2
  exec xvfb-run -a build/bin/kestrace "$@"
fi
exec build/bin/kestrace "$@"
