#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a program on a virtual X server, waits, and saves a PNG of the screen.
# Usage: scripts/screenshot.sh OUT.png SECONDS PROGRAM [ARGS...]
set -euo pipefail
out="$1"; wait_s="$2"; shift 2
cd "$(dirname "$0")/.."
export SCREENSHOT_OUT="$(realpath -m "$out")" SCREENSHOT_WAIT="$wait_s"
xvfb-run -a -s "-screen 0 1400x900x24" bash -c '
  "$@" & pid=$!
  sleep "$SCREENSHOT_WAIT"
  xwd -root -silent | convert xwd:- "$SCREENSHOT_OUT"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
' bash "$@"
echo "saved $out"
