// SPDX-License-Identifier: GPL-3.0-or-later
#include "StateDocument.h"

#include "StateArchive.h"

#include <QFile>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>

// Reads and writes whole state files: the set-up fields, then the point count and the point
// records. Saving and loading run the same two serializers in the same order over a CStateArchive,
// whose direction decides whether a field is written or filled. Archive failures and a cancelled
// save travel as exceptions up to SaveStateFile and LoadStateFile, which turn them into a fault
// and false. A save becomes visible under its name only through the final commit.
tagSerialInfo tagStateFields::DefaultStateSerialInfo() {
    tagSerialInfo info;
    // 192.168.1.10 in network byte order: the bytes C0 A8 01 0A in memory.
    info.dwIPAddress = std::int32_t(htonl(0xC0A8010Au));
    return info;
}

std::vector<tagOscilloElem> tagStateFields::DefaultStateChannels() {
    std::vector<tagOscilloElem> elems;
    // Loading fills these entries but never adds one, so their number also limits how many
    // channels are taken from a file.
    for (const char* name : {"D0", "D1", "D2"}) {
        elems.push_back(tagOscilloElem{QString::fromLatin1(name), 0, GCM_INT, 0});
    }
    return elems;
}

bool IsStateFormatName(const QString& strPath) {
    // No dot is needed: "mydata" matches as well as "run.data".
    return strPath.right(4) == QLatin1String("data"); // case-sensitive: "DATA" is CSV
}

void SerializeStateFields(CStateArchive& ar, tagStateFields& f) {
    // The order and width of the calls below are the file's layout; moving, adding or removing one
    // makes existing files unreadable.
    const bool storing = ar.IsStoring();
    // Stored as 0; on loading the value is read only to step over it.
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
    std::int32_t count = std::int32_t(elems.size());
    // Loading replaces the count with the file's. A negative one skips the loop, and one too large
    // ends in the archive's exception, since each entry takes bytes from the file.
    ar.Int32(count);
    for (std::int32_t j = 0; j < count; ++j) {
        tagOscilloElem entry =
            std::size_t(j) < elems.size() ? elems[std::size_t(j)] : tagOscilloElem{};
        // The type passes through a 32-bit variable, so the file's width does not depend on the
        // enumeration's.
        std::uint32_t type = std::uint32_t(entry.eDataType);
        ar.String(entry.strName);
        ar.UInt16(entry.wObjCode);
        ar.UInt32(entry.crColor);
        ar.UInt32(type);
        // With five channels in the file and three in the fields, entries 3 and 4 are still read,
        // because the axis ranges start only after them.
        if (!storing && std::size_t(j) < kStateChannels && std::size_t(j) < elems.size()) {
            entry.eDataType = EnumGCMDataType(type);
            elems[std::size_t(j)] = entry; // later entries are read and dropped
        }
    }

    for (double& range : f.dAxisRange) {
        ar.Double(range);
    }
    ar.Int32(f.nPlane);
    // A plane outside 0 to 5 falls back to 0, so later code can rely on the range after a load.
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
            // Copied field by field because the offsets 4, 12 and 20 are not multiples of 8 and
            // the item in memory may have padding.
            std::memcpy(record, &item.dwIndex, 4);
            std::memcpy(record + 4, &item.dX, 8);
            std::memcpy(record + 12, &item.dY, 8);
            std::memcpy(record + 20, &item.dZ, 8);
            ar.Bytes(record, kStateRecordSize);
            // A track of 40,000 points asks twice, at 16,384 and 32,768. Throwing is what leaves
            // ForEach early.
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
    std::vector<unsigned char> batch(std::size_t(kBatch) * kStateRecordSize);
    std::vector<tagTrackItem> items(static_cast<std::size_t>(kBatch));
    for (std::int32_t i = 0; i < points;) {
        const std::int64_t whole = ar.Remaining() / std::int64_t(kStateRecordSize);
        // If the count says 3000 but 2500 records are there, the batches are 1024, 1024 and 452.
        // Then none is whole, n is raised to 1, and the read throws with 2500 points kept. Without
        // that minimum of 1 the loop would never end.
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
        // Added before the next read, so an exception there loses none of these points.
        track.AddMany(items.data(), std::size_t(n));
        i += std::int32_t(n);
        if (onLoaded) {
            onLoaded(items.data(), std::size_t(n), i);
        }
    }
}

bool SaveStateFile(const QString& strPath, tagStateFields& fields, const CTrackStore& track,
                   tagStorageFault& fault, tagStateSaveHooks* hooks) {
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
        // The last bytes, up to a full buffer, are still in memory. They must be written before
        // the commit, and inside the try so that a failure cancels the file.
        ar.Flush();
    } catch (const CArchiveException&) {
        // Taken before Cancel, whose own system calls could change errno.
        const int error = errno != 0 ? errno : EIO;
        file.Cancel();
        fault = tagStorageFault::System(strPath, "write", error);
        return false;
    } catch (const CSaveCancelled&) {
        // The exception comes only from a step that was set, so hooks is not null here.
        hooks->bCancelled = true;
        file.Cancel();
        fault = tagStorageFault::System(strPath, "write", ECANCELED);
        return false;
    }
    if (!file.Commit(hooks ? hooks->beforeRename : std::function<bool(const tagFileIdentity&)>())) {
        fault = file.Fault();
        return false;
    }
    return true;
}

bool LoadStateFile(const QString& strPath, tagStateFields& fields, CTrackStore& track,
                   tagStorageFault& fault, const TrackBatchLoaded& onLoaded) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        fault = tagStorageFault::System(strPath, "open", errno != 0 ? errno : EIO);
        return false;
    }
    try {
        // The file's size bounds every count and length read from it.
        CStateArchive ar(file, false, file.size());
        SerializeStateFields(ar, fields);
        SerializeTrackRecords(ar, track, onLoaded);
    } catch (const CArchiveException&) {
        // The archive throws the same exception for a failed read and for a file that is too
        // short; the device's own error state tells them apart.
        fault = file.error() != QFileDevice::NoError
                    ? tagStorageFault::System(strPath, "read", errno != 0 ? errno : EIO)
                    : tagStorageFault::Damaged(strPath, qint64(track.GetSize()));
        fault.nDone = qint64(track.GetSize());
        return false;
    }
    return true;
}
