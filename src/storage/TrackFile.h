// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A track file of either format, whole: what the command line converts, describes and writes.

#include "storage/StateDocument.h"

#include <QString>

struct tagTrackFile {
    tagStateFields fields; // a first start's, with the file's channels for CSV
    CTrackStore track;
    bool bKeepsPeriod = false;                  // the state format stores the period, CSV does not
    CRunPeriods periods;                        // per run; none given: the fields' period, if kept
    std::uint64_t nJournalLostPoints = 0;       // a journal's points in damaged parts
    std::uint64_t nJournalTornPoints = 0;       // in a journal's last record, cut short
    std::uint64_t nJournalUnfinishedImport = 0; // points of an import left out, unfinished
};

// The period of each run: the file's own, or, when none are given, the fields' period for every
// point of a format that keeps one and none known for CSV.
CRunPeriods TrackFilePeriods(const tagTrackFile& file);

// A recording journal (the window's Track.journal, a record's FILE.journal, one set aside
// under another name): known by its first bytes, whatever its name. Read on its own, it gives
// the set-up it last recorded and the points it holds.
bool IsJournalFile(const QString& strPath);

// By the name's ending, as Import Data reads it (and a journal). False with the path and the
// reason; what a damaged state file held before the damage stays in `file`.
bool LoadTrackFile(const QString& strPath, tagTrackFile& file, tagStorageFault& fault);
// By the name's ending, as Export Data writes it.
bool SaveTrackFile(const QString& strPath, tagTrackFile& file, tagStorageFault& fault);
