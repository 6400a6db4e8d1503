// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a file could not be read or written, in parts the user interface puts in its own words:
// the path, the call that failed and the system's reason, or damaged contents, and how far
// the work had got.

#include <QString>

struct tagStorageFault {
    QString strPath;
    QString strCall;       // open, create, write, read, sync, rename
    int nErrno = 0;        // the system's error number; 0 when the contents are at fault
    bool bDamaged = false; // the file ends early or holds what it cannot
    qint64 nDone = -1;     // points or rows handled before it failed; -1 when not counted
    bool bWriting = false; // nDone counts points written, not read
    QString strNote;       // anything else, in the library's words (a row, a version)

    bool IsSet() const { return !strPath.isEmpty(); }
    // One line in English, for the log and the command line.
    QString Describe() const;

    static tagStorageFault System(const QString& strPath, const char* pszCall, int nErrno);
    static tagStorageFault Damaged(const QString& strPath, qint64 nDone = -1,
                                   const QString& strNote = {});
};
