#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program against a virtual X server of its own (real windows, real X events).
# Usage: run-under-xvfb.sh [--screen WIDTHxHEIGHT] [--wm] PROGRAM [ARGS...]
#   --screen: the screen's size (1600x1000 unless given); --wm: under a window manager
#   (openbox, with a configuration and cache of its own), as a desktop frames the windows.
set -euo pipefail
export QT_QPA_PLATFORM=xcb
if [ "${1:-}" = --inside ]; then # on the virtual server, with or without the window manager
  wm="$2"
  shift 2
  if [ "$wm" != 1 ]; then
    exec "$@"
  fi
  home="$(mktemp -d)"
  trap 'kill "${wm_pid:-}" 2>/dev/null || true; rm -rf "$home"' EXIT
  XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" openbox >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  "$@"
  exit
fi
screen=1600x1000
wm=0
while [ $# -gt 0 ]; do
  case "$1" in
    --screen) screen="$2"; shift 2 ;;
    --wm) wm=1; shift ;;
    *) break ;;
  esac
done
exec xvfb-run -a -s "-noreset -screen 0 ${screen}x24" "$0" --inside "$wm" "$@"
