#include "TrackFile.h"

#include "JournalReplay.h"
#include "TrackCsvFile.h"

#include <QFileInfo>

bool LoadTrackFile(const QString& strPath, tagTrackFile& file, QString& error) {
    if (!QFileInfo(strPath).isFile()) {
        error = strPath + QStringLiteral(": no such file");
        return false;
    }
    if (IsJournalName(strPath)) {
        file.bKeepsPeriod = true;
        kestrace::journal::tagReplayResult result;
        if (!kestrace::journal::LoadJournalTrack(strPath, file.fields, file.track, result, error)) {
            return false;
        }
        file.nJournalLostPoints = result.nLostPoints;
        return true;
    }
    if (IsStateFormatName(strPath)) {
        file.bKeepsPeriod = true;
        return LoadStateFile(strPath, file.fields, file.track, error);
    }
    std::array<tagCsvChannel, kCsvChannels> channels;
    if (!ReadTrackCsvFile(strPath, channels, file.track, {}, nullptr, &error)) {
        return false;
    }
    ApplyCsvChannels(channels, file.fields.arrElems, file.fields.crTrack);
    return true;
}

bool SaveTrackFile(const QString& strPath, tagTrackFile& file, QString& error) {
    if (IsStateFormatName(strPath)) {
        return SaveStateFile(strPath, file.fields, file.track, error);
    }
    return WriteTrackCsvFile(strPath, file.fields.arrElems, file.track, {}, nullptr, &error);
}

bool IsJournalName(const QString& strPath) {
    return strPath.endsWith(QLatin1String(".journal"));
}
