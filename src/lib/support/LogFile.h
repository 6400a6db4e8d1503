// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Warnings and errors also go to a small rotating file: a program started from a desktop menu
// has no standard error anyone sees.

#include <QString>
#include <QtGlobal>

class CLogFile {
public:
    // $XDG_STATE_HOME/kestrace/kestrace.log, by default ~/.local/state/kestrace/kestrace.log.
    static QString DefaultPath();

    // Every message still goes to the handler installed before; warnings, criticals and fatals
    // are also appended to `strPath`. A file that would pass nMaxBytes is renamed to
    // strPath + ".1" (replacing the older one) and a new one begun: two files at most.
    static void Install(const QString& strPath, qint64 nMaxBytes = 1024 * 1024);
    // Restores the handler from before Install and closes the file.
    static void Uninstall();
};
