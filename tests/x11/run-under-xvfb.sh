#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program against a virtual X server of its own (real windows, real X events).
# Usage: run-under-xvfb.sh PROGRAM [ARGS...]
set -euo pipefail
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-noreset -screen 0 1600x1000x24" "$@"
