#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The folders' layers as the table "Layers" in docs/architecture.md ranks them: a source may
# include its own folder and folders of a lower rank; an include into a higher rank (upward) or
# into another folder of the same rank (sideways) fails, and so does a Qt header of a module its
# folder's row does not name. Prints each offending line. A folder without a row has the rank
# of the nearest folder above it that has one; a source in no ranked folder fails.
# Usage: check-layers.sh [SRC_DIR [TABLE_FILE]]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
src="${1:-$here/../src}"
table="${2:-$here/../docs/architecture.md}"

qt="$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || qmake6 -query QT_INSTALL_HEADERS 2>/dev/null)"
if [ -z "$qt" ] || [ ! -d "$qt/QtCore" ]; then
  echo "check-layers: Qt's headers not found (qtpaths6), so the Qt modules cannot be told" >&2
  exit 2
fi
rows="$(grep -E '^\| *[0-9]+ *\| *`[^`]+` *\|' "$table")"
if [ -z "$rows" ]; then
  echo "check-layers: no layer table in $table" >&2
  exit 2
fi

# The Qt headers by module ("QPainter QtGui"), the table's rows, then every source and include.
{
  for dir in "$qt"/Qt*/; do
    module="$(basename "$dir")"
    find "$dir" -maxdepth 1 -type f -name 'Q*' -printf "%f $module\n"
  done | sed 's/^/Q /'
  sed 's/^/T /' <<<"$rows"
  (cd "$src" && find . -type f \( -name '*.h' -o -name '*.cpp' \) -printf 'F %P\n')
  (cd "$src" && grep -rnE --include='*.h' --include='*.cpp' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]+[>"]' . | sed 's|^\./|I |')
} | awk '
function trim(s) { gsub(/^[ \t`]+|[ \t`]+$/, "", s); return s }
# The ranked folder holding PATH (a file or folder path under src): the longest row that is it
# or a folder above it.
function folderOf(path,   best, f) {
  best = ""
  for (f in rank) {
    if ((path == f || index(path, f "/") == 1) && length(f) > length(best)) best = f
  }
  return best
}
function dirOf(path) { return path ~ /\// ? substr(path, 1, match(path, /\/[^\/]*$/) - 1) : "" }
function fail(msg) { print msg > "/dev/stderr"; status = 1 }
function allowed(file, folder, module,   m) {
  m = (file in fileModules) ? fileModules[file] : modules[folder]
  return index(" " m " ", " " module " ") > 0
}
$1 == "Q" { moduleOf[$2] = $3; next }
$1 == "T" {
  line = substr($0, 3); n = split(line, col, "|")
  r = trim(col[2]); f = trim(col[3]); qtcol = col[4]
  rank[f] = r + 0
  split(qtcol, part, ";")
  modules[f] = qtNames(part[1])
  # "Gui in `A.h`, `B.cpp`": files of the folder that may include these modules too.
  if (2 in part) {
    extra = qtNames(part[2]); rest = part[2]
    while (match(rest, /`[^`]+`/)) {
      fileModules[f "/" substr(rest, RSTART + 1, RLENGTH - 2)] = modules[f] " " extra
      rest = substr(rest, RSTART + RLENGTH)
    }
  }
  next
}
$1 == "F" {
  if (folderOf(dirOf($2)) == "") fail($2 ": its folder has no rank in the layer table")
  next
}
$1 == "I" {
  text = substr($0, 3); split(text, at, ":"); file = at[1]; num = at[2]
  hit = file ":" num ": " substr(text, length(file) + length(num) + 3)
  from = folderOf(dirOf(file))
  if (from == "") next
  match(text, /[<"][^>"]+[>"]/); quote = substr(text, RSTART, 1); name = substr(text, RSTART + 1, RLENGTH - 2)
  if (quote == "<") {
    module = ""
    if (name ~ /^Qt[A-Za-z]+\//) module = substr(name, 1, index(name, "/") - 1)
    else if (name in moduleOf) module = moduleOf[name]
    if (module != "" && !allowed(file, from, module))
      fail(hit "  (" from "/ may include Qt " modules[from] ", not " module ")")
    next
  }
  # A path from src/ when its first folder is one, otherwise beside the file.
  to = ""
  split(name, first, "/")
  for (f in rank) if (f == first[1] || index(f, first[1] "/") == 1) { to = folderOf(dirOf(name)); break }
  if (to == "") to = folderOf(dirOf((dirOf(file) == "" ? "" : dirOf(file) "/") name))
  if (to == "" || to == from) next
  edge[from, to] = edge[from, to] hit "\n"
  if (rank[to] > rank[from]) up[from, to] = 1
  else if (rank[to] == rank[from]) side[from, to] = 1
  next
}
function qtNames(s,   out, w, k, n) {
  out = ""; n = split(s, w, /[ ,]+/)
  for (k = 1; k <= n; ++k) if (w[k] ~ /^(Core|Gui|Widgets|Svg|Network|Concurrent)$/) out = out " Qt" w[k]
  return substr(out, 2)
}
END {
  for (key in up) {
    split(key, p, SUBSEP)
    why = "includes upward: " p[1] "/ has rank " rank[p[1]] ", " p[2] "/ rank " rank[p[2]]
    if ((p[2], p[1]) in edge) why = why "; a cycle, as " p[2] "/ includes " p[1] "/"
    report(edge[key], why)
  }
  for (key in side) {
    split(key, p, SUBSEP)
    report(edge[key], "includes sideways: " p[1] "/ and " p[2] "/ both have rank " rank[p[1]])
  }
  if (status == 0) print "include directions: ok"
  exit status
}
function report(lines, why,   k, n, l) {
  n = split(lines, l, "\n")
  for (k = 1; k < n; ++k) fail(l[k] "  (" why ")")
}
'
