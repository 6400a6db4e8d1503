#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The include check passes on the tree and on a clean fixture, and fails on each kind of fault
# planted, naming the line that breaks the layer table of docs/architecture.md.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
check="$root/scripts/check-layers.sh"
"$check" "$root/src" >/dev/null

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# plant TREE FILE LINE WHY: a copy of TREE with LINE appended to FILE must fail, naming the
# file and line it was planted at and WHY.
plant() {
  local tree="$1" file="$2" line="$3" why="$4" out at
  rm -rf "$tmp/src" && cp -r "$tree" "$tmp/src"
  echo "$line" >>"$tmp/src/$file"
  at="$file:$(wc -l <"$tmp/src/$file"): $line"
  if out="$("$check" "$tmp/src" 2>&1)"; then
    echo "not caught: $line in $file" >&2
    exit 1
  fi
  grep -qF "$at" <<<"$out" || { echo "caught without naming $at: $out" >&2; exit 1; }
  grep -qF "$why" <<<"$out" || { echo "caught without saying \"$why\": $out" >&2; exit 1; }
}

fixture="$root/tests/layers/fixture/src"
"$check" "$fixture" >/dev/null || { echo "the clean fixture fails" >&2; exit 1; }
# Cycles between subsystems: the lower one's include goes upward.
plant "$fixture" acquisition/Track.h '#include "storage/TrackFile.h"' \
  "a cycle, as storage/ includes acquisition/"
plant "$fixture" analysis/Fit.h '#include "display/Columns.h"' \
  "a cycle, as display/ includes analysis/"
# Sibling windows: neither includes the other; a shared piece includes no window.
plant "$fixture" ui/timeview/TimeViewDlg.h '#include "ui/analysis/AnalysisDlg.h"' \
  "includes sideways: ui/timeview/ and ui/analysis/"
plant "$fixture" ui/common/Marks.h '#include "ui/timeview/TimeViewDlg.h"' "includes upward"
# Qt Gui and Widgets stay out of the Core-only folders.
plant "$fixture" storage/TrackFile.h '#include <QPainter>' "may include Qt QtCore, not QtGui"
plant "$fixture" acquisition/Track.h '#include <QtGui/QImage>' "not QtGui"
plant "$fixture" lib/support/Text.h '#include <QWidget>' "not QtWidgets"
plant "$fixture" display/Columns.h '#include <QLabel>' "not QtWidgets"
# Upward without a cycle.
plant "$fixture" lib/support/Text.h '#include "ui/main/MainDlg.h"' "includes upward"
# A folder the table does not rank.
mkdir -p "$tmp/unranked"
cp -r "$fixture" "$tmp/unranked/src" && mkdir "$tmp/unranked/src/extra"
cp "$fixture/lib/support/Text.h" "$tmp/unranked/src/extra/"
if out="$("$check" "$tmp/unranked/src" 2>&1)" || ! grep -qF "extra/Text.h: its folder has no rank" <<<"$out"; then
  echo "an unranked folder passes: $out" >&2
  exit 1
fi

# The real tree's folders, planted the wrong way.
plant "$root/src" storage/TrackCsv.cpp '#include "ui/resources/StringTable.h"' "includes upward"
plant "$root/src" analysis/CircleTest.h '#include "app/KestraceApp.h"' "includes upward"
plant "$root/src" lib/support/Delay.cpp '#include "acquisition/DataModel.h"' "includes upward"
plant "$root/src" platform/chart/ChartAxis.h '#include "display/ChartCustomAxisX.h"' \
  "a cycle, as display/ includes platform/chart/"
plant "$root/src" platform/chart/ChartAxis.h '#include "platform/win/DialogUnits.h"' \
  "includes sideways"
plant "$root/src" link/ElemWriteRules.cpp '#include <QMessageBox>' "not QtWidgets"
plant "$root/src" ui/BitmapCombo.cpp '#include "app/KestraceApp.h"' "includes upward"
plant "$root/src" ui/common/CursorMarks.cpp '#include "ui/timeview/TimeViewDlg.h"' \
  "includes upward"
plant "$root/src" ui/view3d/View3DDlg.cpp '#include "ui/analysis/AnalysisDlg.h"' \
  "includes sideways"
echo "include check: ok"
