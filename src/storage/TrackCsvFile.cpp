// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackCsvFile.h"

#include "acquisition/NumberText.h"
#include "lib/support/CsvFile.h"
#include "lib/support/GcmDataType.h"

#include <charconv>

namespace {

// Writes a track to a CSV file and reads one back. The writer formats rows into a large buffer and
// hands it on in runs, and Commit comes last, once every run has been taken. The reader first
// tries ParseTrackLine on the raw bytes ahead and falls back to ReadRow with ParseTrackRow for a
// row that is not plain. Both loops offer the step callback every kTrackRowsPerStep rows.
// Cancelled and Failed fill their optional out-parameter and return false, so a caller that must
// tell a cancel from a failure has to pass both.
bool Cancelled(bool* pCancelled) {
    if (pCancelled) {
        *pCancelled = true;
    }
    return false;
}

bool Failed(tagStorageFault* pFault, const tagStorageFault& fault) {
    if (pFault) {
        *pFault = fault;
    }
    return false;
}

} // namespace

bool WriteTrackCsvFile(const QString& strPath, const std::vector<tagOscilloElem>& elems,
                       const CTrackStore& track, const TrackFileStep& step, bool* pCancelled,
                       tagStorageFault* pFault) {
    CCsvWriter writer;
    if (!writer.Open(strPath)) {
        return Failed(pFault, writer.Fault());
    }
    std::vector<std::string> header{"Index"};
    for (const tagOscilloElem& elem : elems) {
        header.push_back(TrackHeaderField(elem.strName.toStdString(), elem.wObjCode,
                                          g_DataTypeToStr(elem.eDataType).toStdString()));
    }
    if (!writer.WriteRow(std::vector<std::string_view>(header.begin(), header.end()))) {
        // The fault is copied before Cancel, so the report does not depend on what Cancel leaves
        // in the writer.
        const tagStorageFault fault = writer.Fault();
        writer.Cancel();
        return Failed(pFault, fault);
    }
    // Each row has three values; a channel missing from elems is formatted as GCM_INT.
    EnumGCMDataType types[3] = {GCM_INT, GCM_INT, GCM_INT};
    for (std::size_t c = 0; c < 3 && c < elems.size(); ++c) {
        types[c] = elems[c].eDataType;
    }
    // Numbers never need quotes: rows are formatted straight into a run handed to the writer
    // at once, the index (a 32-bit count) as the integer it is.
    const std::size_t count = track.GetSize();
    // A run is handed over once it reaches 1048576 bytes. The buffer is one longest row larger, so
    // a row begun just below that mark still fits.
    constexpr std::size_t kRunBytes = 1 << 20;
    // Ten digits hold the largest index, 4294967295; the last 5 bytes are two commas between
    // values, the one after the index, CR and LF.
    constexpr std::size_t kRowBytes = 10 + 3 * kValueTextSize + 5; // the longest row
    std::vector<char> run(kRunBytes + kRowBytes);
    char* out = run.data();
    std::size_t written = 0; // rows handed to the writer; those of a failed run are not
    // `through` is the number of rows formatted so far. It becomes `written` only after the writer
    // took the run, so a failure reports the rows of the runs before it.
    const auto write = [&](std::size_t through) {
        if (writer.WritePlainRows(std::string_view(run.data(), std::size_t(out - run.data())))) {
            out = run.data();
            written = through;
            return true;
        }
        tagStorageFault fault = writer.Fault();
        fault.nDone = qint64(written);
        fault.bWriting = true;
        writer.Cancel();
        return Failed(pFault, fault);
    };
    for (std::size_t i = 0; i < count; ++i) {
        // Row 0 counts as a step too, so a cancel can come before any row is formatted.
        if (i % kTrackRowsPerStep == 0 && step && !step(qint64(i))) {
            writer.Cancel(); // nothing of it is left behind
            return Cancelled(pCancelled);
        }
        const tagTrackItem& item = track[i];
        // Ten characters are enough for any 32-bit value, so the conversion cannot fail and its
        // error code is not looked at.
        out = std::to_chars(out, out + 10, item.dwIndex).ptr;
        *out++ = ',';
        out += FormatValueText(item.dX, types[0], out);
        *out++ = ',';
        out += FormatValueText(item.dY, types[1], out);
        *out++ = ',';
        out += FormatValueText(item.dZ, types[2], out);
        *out++ = '\r';
        *out++ = '\n';
        if (out >= run.data() + kRunBytes && !write(i + 1)) {
            return false;
        }
    }
    // Hands over the rows left since the last full run; with no points at all the run is empty.
    if (!write(count)) {
        return false;
    }
    return writer.Commit() || Failed(pFault, writer.Fault());
}

void ApplyCsvChannels(const std::array<tagCsvChannel, kCsvChannels>& channels,
                      std::vector<tagOscilloElem>& elems, COLORREF crColor) {
    for (std::size_t c = 0; c < kCsvChannels && c < elems.size(); ++c) {
        tagOscilloElem& elem = elems[c];
        elem.strName = QString::fromStdString(channels[c].strName);
        elem.wObjCode = channels[c].wObjCode;
        elem.eDataType = g_StrToDataType(QString::fromStdString(channels[c].strType));
        elem.crColor = crColor;
    }
}

bool ReadTrackCsvFile(const QString& strPath, std::array<tagCsvChannel, kCsvChannels>& channels,
                      CTrackStore& track, const TrackFileStep& step, bool* pCancelled,
                      tagStorageFault* pFault) {
    CCsvReader reader;
    if (!reader.Open(strPath)) {
        return Failed(pFault, tagStorageFault::System(strPath, "open", reader.Errno()));
    }
    tagCsvRow row;
    // ParseTrackHeader runs only when a row was read. An empty file has no row and no errno, so it
    // is reported as a damaged header.
    if (reader.ReadRow(row) != CCsvReader::CSV_READ_ROW || !ParseTrackHeader(row, channels)) {
        return Failed(pFault,
                      reader.Errno() != 0
                          ? tagStorageFault::System(strPath, "read", reader.Errno())
                          : tagStorageFault::Damaged(strPath, -1, EnumStorageNote::CsvHeader));
    }
    for (std::size_t rows = 0;; ++rows) {
        // A cancel here leaves the rows read so far in `track`.
        if (rows % kTrackRowsPerStep == 0 && step && !step(reader.Position())) {
            return Cancelled(pCancelled);
        }
        tagTrackItem item;
        // Zero means that nothing was consumed, so ReadRow below starts at the same row.
        if (const std::size_t taken = ParseTrackLine(reader.PlainAhead(), item)) {
            reader.Skip(taken);
            track.Add(item);
            continue;
        }
        const CCsvReader::EnumResult read = reader.ReadRow(row);
        if (read == CCsvReader::CSV_READ_END) {
            return true;
        }
        if (read == CCsvReader::CSV_READ_FAILED) {
            // `rows` counts from 0 after the header, so the first data row is reported as row 2.
            // It includes skipped short rows, while nDone counts the points stored.
            tagStorageFault fault =
                reader.Errno() != 0 ? tagStorageFault::System(strPath, "read", reader.Errno())
                                    : tagStorageFault::Damaged(strPath, -1, EnumStorageNote::CsvRow,
                                                               qint64(rows + 2));
            fault.nDone = qint64(track.GetSize());
            return Failed(pFault, fault);
        }
        if (ParseTrackRow(row, item)) { // shorter rows are skipped
            track.Add(item);
        }
    }
}
