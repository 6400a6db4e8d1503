#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, starts the PLC simulator (serial port COM1, the default
# link, TCP 127.0.0.1:9016 and Modbus TCP 127.0.0.1:5020), then Kestrace; stops the simulator
# when Kestrace ends.
# Arguments go to Kestrace (an optional language code: 0 Simplified Chinese, 1 English).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target kestrace plcsim

ready="$(mktemp -u)"
start_sim() {
  build/bin/plcsim "$@" --ready-file "$ready" &
  sim_pid=$!
  for _ in $(seq 100); do
    [ -f "$ready" ] && return 0
    kill -0 "$sim_pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
if ! start_sim --serial COM1 --tcp 9016 --modbus-tcp 5020; then
  echo "TCP port 9016 or 5020 is taken; the simulator serves COM1 only." >&2
  start_sim --serial COM1
fi
trap 'kill "$sim_pid" 2>/dev/null || true; rm -f "$ready"' EXIT
echo "PLC simulator: $(cat "$ready")"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running on a virtual X server (xvfb-run); nothing will be visible." >&2
  xvfb-run -a build/bin/kestrace "$@"
else
  build/bin/kestrace "$@"
fi
