// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a file could not be read or written, in parts the user interface puts in its own words:
// the path, the call that failed and the system's reason, or damaged contents, and how far
// the work had got.

#include <QString>

// What in a file's contents could not be used, beyond its ending early.
enum class EnumStorageNote {
    None,
    JournalVersion, // not a journal of this version
    CsvHeader,      // the first row is not a track's header
    CsvRow,         // row nRow is too long or has a broken quote
    Count
};

struct tagStorageFault {
    QString strPath;
    QString strCall;       // open, create, write, read, sync, rename, mkdir, lock, remove
    int nErrno = 0;        // the system's error number; 0 when the contents are at fault
    bool bDamaged = false; // the file ends early or holds what it cannot
    qint64 nDone = -1;     // points or rows handled before it failed; -1 when not counted
    bool bWriting = false; // nDone counts points written, not read
    EnumStorageNote eNote = EnumStorageNote::None;
    qint64 nRow = 0; // the row of a note, 1 the first

    bool IsSet() const { return !strPath.isEmpty(); }
    // One line in English, for the log and the command line.
    QString Describe() const;
    // The note's calls ("read") and notes in English, "%1" the row.
    static const char* CallEnglish(int nCall);
    static const char* NoteEnglish(EnumStorageNote eNote);
    // The index of strCall among the calls, -1 when it is none of them.
    int CallIndex() const;

    static tagStorageFault System(const QString& strPath, const char* pszCall, int nErrno);
    static tagStorageFault Damaged(const QString& strPath, qint64 nDone = -1,
                                   EnumStorageNote eNote = EnumStorageNote::None, qint64 nRow = 0);
};
