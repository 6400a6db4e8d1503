#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The include directions of the folders: app -> ui -> subsystems -> platform, lib. Prints
# each include that points the wrong way and fails. Usage: check-layers.sh [SRC_DIR]
set -uo pipefail
src="${1:-$(dirname "$0")/../src}"
status=0

# forbid FOLDER PATTERN WHY: no source under FOLDER may include a path matching PATTERN.
forbid() {
  local folder="$1" pattern="$2" why="$3" hits
  [ -d "$src/$folder" ] || return 0
  hits="$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($pattern)/" "$src/$folder")"
  if [ -n "$hits" ]; then
    while IFS= read -r line; do
      echo "${line#"$src/"}: $why" >&2
    done <<<"$hits"
    status=1
  fi
}

for folder in lib platform; do
  forbid "$folder" "acquisition|display|storage|link|analysis|cli|ui|app" \
    "$folder/ includes nothing from the system's own folders"
done
for folder in acquisition display storage link analysis cli; do
  forbid "$folder" "ui|app" "$folder/ holds no window and includes nothing from ui/ or app/"
done
forbid cli "platform/(win|grid|chart)" "cli/ does without Qt Widgets"
forbid ui app "ui/ includes nothing from app/; what the dialog asks of it is in ui/main/DialogHost.h"

# No widget in the subsystem folders: Qt Widgets' headers stay out.
widgets='QtWidgets|QApplication|QWidget|QDialog|QMainWindow|QMessageBox|QPushButton|QComboBox|QLineEdit|QLabel|QToolTip|QMenu|QFileDialog|QColorDialog|QProgressBar|QCheckBox|QRadioButton'
for folder in acquisition display storage link analysis cli; do
  [ -d "$src/$folder" ] || continue
  hits="$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($widgets)(/|>)" "$src/$folder")"
  if [ -n "$hits" ]; then
    while IFS= read -r line; do
      echo "${line#"$src/"}: $folder/ holds no widget" >&2
    done <<<"$hits"
    status=1
  fi
done

[ "$status" -eq 0 ] && echo "include directions: ok"
exit "$status"
