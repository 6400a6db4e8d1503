// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackFile.h"

#include "JournalFormat.h"
#include "JournalReplay.h"
#include "TrackCsvFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

// Loads and saves a whole track file, choosing the format on the way. Loading looks at the content
// first for a journal, then at the name for the state format, and takes anything else as CSV.
// Saving goes by the name alone. The period marks travel with the points, and TrackFilePeriods
// supplies one run from the first point when a file has none.
bool LoadTrackFile(const QString& strPath, tagTrackFile& file, tagStorageFault& fault) {
    if (!QFileInfo(strPath).isFile()) {
        fault = tagStorageFault::System(strPath, "open", ENOENT);
        return false;
    }
    // Tested before the name, since a journal may carry any ending.
    if (IsJournalFile(strPath)) {
        file.bKeepsPeriod = true;
        kestrace::journal::tagReplayResult result;
        if (!kestrace::journal::LoadJournalTrack(strPath, file.fields, file.track, result, fault,
                                                 &file.periods)) {
            return false;
        }
        file.nJournalLostPoints = result.nLostPoints;
        // A torn end that the replay also marks as unfinished is not counted: the torn points then
        // stay 0.
        file.nJournalTornPoints = result.bTorn && !result.bUnfinishedAtEnd ? result.nTornPoints : 0;
        file.nJournalUnfinishedImport = result.nUnfinishedImportPoints;
        return true;
    }
    if (IsStateFormatName(strPath)) {
        file.bKeepsPeriod = true;
        return LoadStateFile(strPath, file.fields, file.track, fault, {}, &file.periods);
    }
    std::array<tagCsvChannel, kCsvChannels> channels;
    if (!ReadTrackCsvFile(strPath, channels, file.track, {}, nullptr, &fault)) {
        return false;
    }
    ApplyCsvChannels(channels, file.fields.arrElems, file.fields.crTrack);
    file.periods.Clear();
    // The mark at point 0 keeps the list from being empty, so TrackFilePeriods returns it as it
    // is, with 0.0 for an unknown period.
    file.periods.Begin(0, 0.0); // a CSV file keeps none
    return true;
}

CRunPeriods TrackFilePeriods(const tagTrackFile& file) {
    if (!file.periods.IsEmpty()) {
        return file.periods;
    }
    CRunPeriods periods;
    periods.Begin(0, file.bKeepsPeriod ? double(file.fields.nPeriod) : 0.0);
    return periods;
}

bool SaveTrackFile(const QString& strPath, tagTrackFile& file, tagStorageFault& fault) {
    if (IsStateFormatName(strPath)) {
        // Without marks, the fields' period holds for every point, as in the old format.
        return SaveStateFile(strPath, file.fields, file.track, fault, nullptr,
                             file.periods.IsEmpty() ? nullptr : &file.periods);
    }
    return WriteTrackCsvFile(strPath, file.fields.arrElems, file.track, {}, nullptr, &fault);
}

bool IsJournalFile(const QString& strPath) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // A file shorter than four bytes gives a shorter array, and its real size is passed on.
    const QByteArray first = file.read(4);
    return kestrace::journal::IsJournalMagic(first.constData(), std::size_t(first.size()));
}
