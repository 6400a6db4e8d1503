// SPDX-License-Identifier: GPL-3.0-or-later
#include "StateDocument.h"

#include "JournalFormat.h"
#include "StateArchive.h"

#include "lib/support/LogCategories.h"

#include <QFile>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstring>

// Reads and writes the state file: the set-up fields, then the point count and the point records,
// then, where one period does not hold throughout, a trailer of run periods. One routine per
// section serves both directions, so the order of its archive calls is the file's layout, and a
// change to it makes older files unreadable. Saving goes through a CSafeFile that is committed
// only after the archive is flushed. Loading appends points as they arrive, so a damaged file
// still yields what came before the damage. Archive exceptions end in SaveStateFile and
// LoadStateFile, which turn them into a fault.
tagSerialInfo tagStateFields::DefaultStateSerialInfo() {
    tagSerialInfo info;
    // 192.168.1.10 in network byte order: the bytes C0 A8 01 0A in memory.
    info.dwIPAddress = std::int32_t(htonl(0xC0A8010Au));
    return info;
}

// These entries are also the slots for loading: SerializeStateFields fills channels that exist and
// adds none.
std::vector<tagOscilloElem> tagStateFields::DefaultStateChannels() {
    std::vector<tagOscilloElem> elems;
    for (const char* name : {"D0", "D1", "D2"}) {
        elems.push_back(tagOscilloElem{QString::fromLatin1(name), 0, GCM_INT, 0});
    }
    return elems;
}

// No dot is asked for, so "run.data" and "mydata" both match; a name shorter than four characters
// does not.
bool IsStateFormatName(const QString& strPath) {
    return strPath.right(4) == QLatin1String("data"); // case-sensitive: "DATA" is CSV
}

void SerializeStateFields(CStateArchive& ar, tagStateFields& f) {
    const bool storing = ar.IsStoring();
    // Stored as 0; on loading the value is read to keep the place in the file and then ignored.
    std::int32_t reserved = 0;
    ar.Int32(reserved);
    ar.Int32(f.nInterface);
    ar.Int32(f.serialInfo.nComPort);
    ar.Int32(f.serialInfo.nBaudRate);
    ar.Int32(f.serialInfo.nDataBits);
    ar.Int32(f.serialInfo.nStopBits);
    ar.Int32(f.serialInfo.nParity);
    ar.Int32(f.serialInfo.dwIPAddress);
    ar.Int32(f.serialInfo.nNetPort);
    ar.Int32(f.serialInfo.nUSBIndex);
    ar.Int32(f.serialInfo.nTimeout);
    ar.UInt32(f.nPeriod);

    auto& elems = f.arrElems;
    // On loading the file's count replaces this one and drives the loop, as the entries must be
    // passed to reach the fields behind them. A negative count reads none.
    std::int32_t count = std::int32_t(elems.size());
    ar.Int32(count);
    for (std::int32_t j = 0; j < count; ++j) {
        // The copy lets surplus entries be read without a slot. With three channels held, a file
        // of five fills three and drops two; a file of two leaves the third as it was.
        tagOscilloElem entry =
            std::size_t(j) < elems.size() ? elems[std::size_t(j)] : tagOscilloElem{};
        // The type travels as a 32-bit number, after the colour, whatever size the enum has in
        // memory.
        std::uint32_t type = std::uint32_t(entry.eDataType);
        ar.String(entry.strName);
        ar.UInt16(entry.wObjCode);
        ar.UInt32(entry.crColor);
        ar.UInt32(type);
        if (!storing && std::size_t(j) < kStateChannels && std::size_t(j) < elems.size()) {
            entry.eDataType = EnumGCMDataType(type);
            elems[std::size_t(j)] = entry; // later entries are read and dropped
        }
    }

    for (double& range : f.dAxisRange) {
        ar.Double(range);
    }
    ar.Int32(f.nPlane);
    // Valid planes are 0 to 5, so a 6 or a -1 from a file becomes 0 before anyone can use it as a
    // plane.
    if (!storing && (f.nPlane < 0 || f.nPlane >= kStatePlaneCount)) {
        f.nPlane = 0;
    }
    ar.Int32(f.bAutoAdjust);
    ar.Int32(f.bEqualScale);
    ar.UInt32(f.crTrack);
    ar.Int32(f.bMaximized);
}

void SerializeTrackRecords(CStateArchive& ar, CTrackStore& track, const TrackBatchLoaded& onLoaded,
                           const TrackSaveStep& onStored) {
    std::int32_t points = std::int32_t(track.GetSize());
    ar.Int32(points);
    // A record is 28 bytes without padding: the index, then X, Y and Z.
    unsigned char record[kStateRecordSize];
    if (ar.IsStoring()) {
        std::size_t done = 0;
        track.ForEach([&](const tagTrackItem& item) {
            // The fields are copied one by one because the doubles lie at offsets 4, 12 and 20,
            // not multiples of 8, so the record cannot be used as a struct in place.
            std::memcpy(record, &item.dwIndex, 4);
            std::memcpy(record + 4, &item.dX, 8);
            std::memcpy(record + 12, &item.dY, 8);
            std::memcpy(record + 20, &item.dZ, 8);
            ar.Bytes(record, kStateRecordSize);
            // The step is asked at 16,384, 32,768 and so on, not at the end: a track of 20,000
            // points gets one call. Throwing is what leaves ForEach midway; SaveStateFile catches
            // it.
            if (onStored && ++done % 16384 == 0 && !onStored(qint64(done))) {
                throw CSaveCancelled();
            }
        });
        return;
    }
    // The count is not trusted: records are read while the file has them, a batch of whole
    // records at a time, then one at a time, so that a file cut short keeps every whole record
    // and the read past its end fails as before.
    constexpr std::int64_t kBatch = 1024;
    // Both buffers are made once and reused for each batch, so onLoaded must not keep the pointer
    // it is given.
    std::vector<unsigned char> batch(std::size_t(kBatch) * kStateRecordSize);
    std::vector<tagTrackItem> items(static_cast<std::size_t>(kBatch));
    for (std::int32_t i = 0; i < points;) {
        const std::int64_t whole = ar.Remaining() / std::int64_t(kStateRecordSize);
        // With 2500 points present the batches are 1024, 1024 and 452. If the file ends after 100
        // records and 10 bytes, the first batch is 100; then whole is 0, the least of 1 makes the
        // loop try one more record, and that read throws instead of looping without progress.
        const std::int64_t n = std::max<std::int64_t>(
            1, std::min<std::int64_t>({kBatch, std::int64_t(points) - i, whole}));
        ar.Bytes(batch.data(), std::size_t(n) * kStateRecordSize);
        const unsigned char* r = batch.data();
        for (std::int64_t k = 0; k < n; ++k, r += kStateRecordSize) {
            tagTrackItem& item = items[std::size_t(k)];
            std::memcpy(&item.dwIndex, r, 4);
            std::memcpy(&item.dX, r + 4, 8);
            std::memcpy(&item.dY, r + 12, 8);
            std::memcpy(&item.dZ, r + 20, 8);
        }
        // Added before the next read, so these points stay in the track if that read throws.
        track.AddMany(items.data(), std::size_t(n));
        // Moved on before the callback, which is thus told the total including this batch.
        i += std::int32_t(n);
        if (onLoaded) {
            onLoaded(items.data(), std::size_t(n), i);
        }
    }
}

namespace {

constexpr char kPeriodsMagic[4] = {'K', 'T', 'R', 'P'};
constexpr std::size_t kPeriodMarkSize = 16; // position u64, period f64

// Two marks count as more than one period even if their values agree. A lone mark that differs
// from the fields' period is not covered by them either, so it gets a trailer.
bool OnePeriod(const CRunPeriods& periods, std::uint32_t nPeriod) {
    const auto& marks = periods.Marks();
    return marks.empty() || (marks.size() == 1 && marks[0].dPeriodMs == double(nPeriod));
}

} // namespace

std::vector<std::uint8_t> EncodePeriodMarks(const std::vector<tagPeriodMark>& marks) {
    // Eight bytes of magic and count, 16 for each mark and 4 of CRC: two marks make 8 + 32 + 4 =
    // 44 bytes.
    std::vector<std::uint8_t> body(8 + marks.size() * kPeriodMarkSize + 4);
    std::memcpy(body.data(), kPeriodsMagic, 4);
    const std::uint32_t count = std::uint32_t(marks.size());
    std::memcpy(body.data() + 4, &count, 4);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        std::memcpy(body.data() + 8 + i * kPeriodMarkSize, &marks[i].nFirst, 8);
        std::memcpy(body.data() + 16 + i * kPeriodMarkSize, &marks[i].dPeriodMs, 8);
    }
    // The CRC covers the magic and the count as well as the marks, but not its own four bytes.
    const std::uint32_t crc = kestrace::journal::Crc32(body.data(), body.size() - 4);
    std::memcpy(body.data() + body.size() - 4, &crc, 4);
    return body;
}

// The marks are replaced only on success. Bytes read before a failure stay consumed, so a caller
// cannot try another format on the same archive.
bool ReadPeriodMarks(CStateArchive& ar, std::vector<tagPeriodMark>& marks, bool* pSawMagic) {
    // 12 is the header plus the CRC. This return leaves *pSawMagic untouched, so the caller has to
    // set it to false first.
    if (ar.Remaining() < 12) {
        return false;
    }
    std::vector<std::uint8_t> body(8);
    ar.Bytes(body.data(), 8);
    if (pSawMagic) {
        *pSawMagic = std::memcmp(body.data(), kPeriodsMagic, 4) == 0;
    }
    std::uint32_t count = 0;
    std::memcpy(&count, body.data() + 4, 4);
    // The count is checked against the bytes left before anything is made for it.
    if (std::memcmp(body.data(), kPeriodsMagic, 4) != 0 || count == 0 ||
        std::uint64_t(ar.Remaining()) < std::uint64_t(count) * kPeriodMarkSize + 4) {
        return false;
    }
    // Growing the buffer keeps the header in front, so the CRC below runs over the same span that
    // EncodePeriodMarks summed.
    body.resize(8 + std::size_t(count) * kPeriodMarkSize);
    ar.Bytes(body.data() + 8, body.size() - 8);
    std::uint32_t crc = 0;
    ar.UInt32(crc);
    if (crc != kestrace::journal::Crc32(body.data(), body.size())) {
        return false;
    }
    std::vector<tagPeriodMark> read(count);
    for (std::size_t i = 0; i < read.size(); ++i) {
        std::memcpy(&read[i].nFirst, body.data() + 8 + i * kPeriodMarkSize, 8);
        std::memcpy(&read[i].dPeriodMs, body.data() + 16 + i * kPeriodMarkSize, 8);
        // 0 is a period not known; any other is one a link can keep.
        const double ms = read[i].dPeriodMs;
        // The test is negated so that a NaN, which fails every comparison, is refused too. The
        // order of the marks is left to SerializeRunPeriods.
        if (!(ms == 0.0 || (ms >= kLeastPeriodMs && ms <= kMostPeriodMs))) {
            return false;
        }
    }
    marks = std::move(read);
    return true;
}

void SerializeRunPeriods(CStateArchive& ar, CRunPeriods& periods, std::uint32_t nPeriod,
                         std::uint64_t nPoints) {
    if (ar.IsStoring()) {
        // Writing nothing is the sign for one period; nPoints plays no part in storing.
        if (!OnePeriod(periods, nPeriod)) {
            std::vector<std::uint8_t> body = EncodePeriodMarks(periods.Marks());
            ar.Bytes(body.data(), body.size());
        }
        return;
    }
    periods.Clear();
    periods.Begin(0, double(nPeriod)); // what a file without them says
    // Taken before ReadPeriodMarks, which uses up bytes: it tells a plain file without a trailer,
    // which gives no warning, from one with stray bytes.
    const bool any = ar.Remaining() > 0;
    std::vector<tagPeriodMark> marks;
    bool sawMagic = false;
    // marks[0] exists once the read succeeds, as a count of 0 is refused there. The runs must
    // start at point 0 and rise strictly: starts of 0, 500, 500 are rejected.
    if (!ReadPeriodMarks(ar, marks, &sawMagic) || marks[0].nFirst != 0 ||
        std::adjacent_find(marks.begin(), marks.end(), [](const auto& a, const auto& b) {
            return a.nFirst >= b.nFirst;
        }) != marks.end()) {
        if (sawMagic) {
            // The runs had periods of their own and they cannot be read: the fields' one
            // period would be a confident wrong figure for the others.
            periods.Clear();
            // The period 0 stands for not known, from the first point on.
            periods.Begin(0, 0.0);
            qCWarning(lcStorage) << "the runs' periods after the points are damaged; the "
                                    "periods are not known";
        } else if (any) {
            qCWarning(lcStorage) << "the bytes after the points are no sound periods; the "
                                    "fields' period holds for every point";
        }
        return;
    }
    for (const tagPeriodMark& m : marks) {
        // With 3000 points and marks at 0, 1000 and 5000, the first two are kept. The mark at 0
        // stays even for an empty track, so that there is a period to ask for.
        if (m.nFirst == 0 || m.nFirst < nPoints) { // marks past a track cut short are left
            periods.Begin(m.nFirst, m.dPeriodMs);
        }
    }
}

bool SaveStateFile(const QString& strPath, tagStateFields& fields, const CTrackStore& track,
                   tagStorageFault& fault, tagStateSaveHooks* hooks, const CRunPeriods* periods) {
    // Written beside the old file and renamed over it only when complete: a failed save
    // leaves the previous state intact.
    CSafeFile file(strPath);
    if (!file.Open()) {
        fault = file.Fault();
        return false;
    }
    try {
        CStateArchive ar(file.Device(), true);
        SerializeStateFields(ar, fields);
        // A storing archive only reads the track; the one serializer serves both directions.
        SerializeTrackRecords(ar, const_cast<CTrackStore&>(track), {},
                              hooks ? hooks->step : TrackSaveStep());
        if (periods) {
            // The serializer takes a changeable reference because it also loads; the copy keeps
            // the caller's periods const.
            CRunPeriods marks = *periods;
            SerializeRunPeriods(ar, marks, fields.nPeriod, track.GetSize());
        }
        // The archive buffers its output, so the last bytes reach the file only here. It stands
        // inside the try so that a failed last write cancels the save like any other.
        ar.Flush();
    } catch (const CArchiveException&) {
        // errno is taken before Cancel, whose own system calls may change it; EIO stands in where
        // none was set.
        const int error = errno != 0 ? errno : EIO;
        file.Cancel();
        fault = tagStorageFault::System(strPath, "write", error);
        return false;
    } catch (const CSaveCancelled&) {
        // hooks cannot be null here: the exception comes from a refused step, and without hooks
        // the step is empty.
        hooks->bCancelled = true;
        file.Cancel();
        fault = tagStorageFault::System(strPath, "write", ECANCELED);
        return false;
    }
    // Without hooks an empty function is passed, so nothing is asked before the rename.
    if (!file.Commit(hooks ? hooks->beforeRename : std::function<bool(const tagFileIdentity&)>())) {
        fault = file.Fault();
        return false;
    }
    return true;
}

bool LoadStateFile(const QString& strPath, tagStateFields& fields, CTrackStore& track,
                   tagStorageFault& fault, const TrackBatchLoaded& onLoaded, CRunPeriods* periods) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        fault = tagStorageFault::System(strPath, "open", errno != 0 ? errno : EIO);
        return false;
    }
    try {
        // The file's size is the limit behind Remaining(), on which the record batches and the
        // trailer checks rely.
        CStateArchive ar(file, false, file.size());
        SerializeStateFields(ar, fields);
        SerializeTrackRecords(ar, track, onLoaded);
        // This has to follow the other two: it needs the loaded nPeriod and the track's size, and
        // the trailer lies behind the records.
        if (periods) {
            SerializeRunPeriods(ar, *periods, fields.nPeriod, track.GetSize());
        }
    } catch (const CArchiveException&) {
        // An error on the device is reported with its errno; with none, the file simply ended too
        // soon or held something unreadable, and counts as damaged.
        fault = file.error() != QFileDevice::NoError
                    ? tagStorageFault::System(strPath, "read", errno != 0 ? errno : EIO)
                    : tagStorageFault::Damaged(strPath, qint64(track.GetSize()));
        fault.nDone = qint64(track.GetSize());
        if (periods) { // a file cut short: its trailer is gone
            // If the fields themselves were cut short before the period, this is the value the
            // caller's fields came in with.
            periods->Clear();
            periods->Begin(0, double(fields.nPeriod));
        }
        return false;
    }
    return true;
}
