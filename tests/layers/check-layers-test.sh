#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The include check passes on the tree and catches an include planted the wrong way.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
check="$root/scripts/check-layers.sh"
"$check" "$root/src" >/dev/null

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
plant() { # FILE LINE: a copy of the tree with LINE appended to FILE must fail, naming it
  rm -rf "$tmp/src" && cp -r "$root/src" "$tmp/src"
  echo "$2" >>"$tmp/src/$1"
  if out="$("$check" "$tmp/src" 2>&1)"; then
    echo "not caught: $2 in $1" >&2; exit 1
  fi
  grep -qF "$1:" <<<"$out" || { echo "caught without naming $1: $out" >&2; exit 1; }
}
plant storage/TrackCsv.cpp '#include "ui/resources/StringTable.h"'
plant analysis/CircleTest.h '#include "app/KestraceApp.h"'
plant lib/support/Delay.cpp '#include "acquisition/DataModel.h"'
plant platform/chart/ChartAxis.h '#include "display/ChartCustomAxisX.h"'
plant link/ElemWriteRules.cpp '#include <QMessageBox>'
plant ui/BitmapCombo.cpp '#include "app/KestraceApp.h"'
echo "include check: ok"
