#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package and checks it: its files, its desktop entry, and that the
# programs unpacked from it run.
set -euo pipefail
cd "$(dirname "$0")/.."

deb="$(scripts/package.sh | tail -1)"
echo "checking $deb"
listing="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for f in usr/bin/kestrace usr/bin/kestrace-cli usr/bin/kestrace-plcsim \
         usr/share/applications/kestrace.desktop \
         usr/share/icons/hicolor/48x48/apps/kestrace.png \
         usr/share/icons/hicolor/256x256/apps/kestrace.png \
         usr/share/man/man1/kestrace.1 usr/share/man/man1/kestrace-cli.1 \
         usr/share/man/man1/kestrace-plcsim.1 usr/share/doc/kestrace/copyright; do
  if ! grep -qx "./$f" <<<"$listing"; then
    echo "the package lacks $f" >&2
    exit 1
  fi
done
for dep in fonts-noto-cjk qt6-translations-l10n libqt6widgets6 libqt6svg6 libserialport0 libmodbus5 libdxflib3 zlib1g; do
  if ! dpkg-deb -f "$deb" Depends | grep -q "$dep"; then
    echo "the package does not depend on $dep" >&2
    exit 1
  fi
done

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/kestrace.desktop"
"$unpacked/usr/bin/kestrace-cli" --version
env -u DISPLAY -u WAYLAND_DISPLAY "$unpacked/usr/bin/kestrace" --version
"$unpacked/usr/bin/kestrace-plcsim" --help >/dev/null
echo "package checked"
