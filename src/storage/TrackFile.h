#pragma once
// A track file of either format, whole: what the command line converts, describes and writes.

#include "storage/StateDocument.h"

#include <QString>

struct tagTrackFile {
    tagStateFields fields; // a first start's, with the file's channels for CSV
    CTrackStore track;
    bool bKeepsPeriod = false; // the state format stores the period, CSV does not
};

// By the name's ending, as Import Data reads it. False with the reason; what a damaged state
// file held before the damage stays in `file`.
bool LoadTrackFile(const QString& strPath, tagTrackFile& file, QString& error);
// By the name's ending, as Export Data writes it.
bool SaveTrackFile(const QString& strPath, tagTrackFile& file, QString& error);
