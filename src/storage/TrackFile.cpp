#include "TrackFile.h"

#include "TrackCsvFile.h"

#include <QFileInfo>

bool LoadTrackFile(const QString& strPath, tagTrackFile& file, QString& error) {
    if (!QFileInfo(strPath).isFile()) {
        error = QStringLiteral("no such file");
        return false;
    }
    if (IsStateFormatName(strPath)) {
        file.bKeepsPeriod = true;
        return LoadStateFile(strPath, file.fields, file.track, error);
    }
    std::array<tagCsvChannel, kCsvChannels> channels;
    if (!ReadTrackCsvFile(strPath, channels, file.track)) {
        error = QStringLiteral("not a track in CSV (the header or a row cannot be read)");
        return false;
    }
    ApplyCsvChannels(channels, file.fields.arrElems, file.fields.crTrack);
    return true;
}

bool SaveTrackFile(const QString& strPath, tagTrackFile& file, QString& error) {
    if (IsStateFormatName(strPath)) {
        return SaveStateFile(strPath, file.fields, file.track, error);
    }
    if (!WriteTrackCsvFile(strPath, file.fields.arrElems, file.track)) {
        error = QStringLiteral("cannot be written");
        return false;
    }
    return true;
}
