#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's pictures, from the real window under a virtual X server: the main window in
# each language, idle and after a run against the bundled simulator, in docs/images/.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target kestrace plcsim >/dev/null
mkdir -p docs/images

work="$(mktemp -d)"
display=":$((90 + RANDOM % 100))"
cleanup() {
  kill "${app_pid:-}" "${sim_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -noreset -screen 0 1600x1000x24 >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display" HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
sleep 1

"$root/build/bin/plcsim" --serial COM1 --ready-file "$work/ready" >/dev/null 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [ -f "$work/ready" ] && break; sleep 0.05; done

shoot() { # LANGUAGE NAME
  rm -rf "$HOME/Documents"
  "$root/build/bin/kestrace" "$1" >/dev/null 2>&1 &
  app_pid=$!
  local window=""
  for _ in $(seq 100); do
    window="$(xdotool search --name '^NORVAK-' 2>/dev/null | head -1 || true)"
    [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 1
  import -window "$window" "docs/images/$2-idle.png"
  # Run, ten seconds of the simulator's figure, Stop (the button's place in the window).
  xdotool mousemove --window "$window" 1157 641 click 1
  sleep 10
  xdotool mousemove --window "$window" 1157 641 click 1
  sleep 1
  xdotool mousemove --window "$window" 600 700
  import -window "$window" "docs/images/$2-run.png"
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
}

shoot 1 english
shoot 0 chinese
ls docs/images/
