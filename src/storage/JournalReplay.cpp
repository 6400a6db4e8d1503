// SPDX-License-Identifier: GPL-3.0-or-later
#include "JournalReplay.h"

#include "JournalFormat.h"

#include <QFile>
#include <cerrno>
#include <map>
#include <vector>

namespace kestrace::journal {

namespace {

CReader::ReadFn FileReader(QFile& file, int& failed) {
    return [&file, &failed](std::uint8_t* buffer, std::size_t n) -> std::size_t {
        const qint64 got = file.read(reinterpret_cast<char*>(buffer), qint64(n));
        if (got < 0) {
            failed = errno != 0 ? errno : EIO;
            return 0;
        }
        return std::size_t(got);
    };
}

bool PartOfImport(RecordType type) {
    return type == RecordType::Clear || type == RecordType::Fields ||
           type == RecordType::LoadedPoints;
}

// The imports (by their record's number) whose points did not all reach the journal, with the
// points each was to bring. A first pass over the journal, so that the second can leave them
// out without holding anything back.
std::map<std::size_t, std::uint64_t> UnfinishedImports(QFile& file, int& failed) {
    std::map<std::size_t, std::uint64_t> unfinished;
    CReader reader(FileReader(file, failed));
    if (!reader.ReadHeader()) {
        return unfinished;
    }
    bool open = false;
    std::size_t at = 0;
    std::uint64_t expected = 0;
    std::uint64_t got = 0;
    RecordType type;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    for (std::size_t n = 0; reader.Next(type, data, size); ++n) {
        if (open && !PartOfImport(type)) {
            unfinished[at] = expected;
            open = false;
        }
        if (type == RecordType::ImportBegin && DecodeImportBegin(data, size, expected)) {
            open = expected > 0;
            at = n;
            got = 0;
        } else if (open && type == RecordType::LoadedPoints) {
            got += size / kPointSize;
            open = got < expected;
        }
    }
    if (open) {
        unfinished[at] = expected;
    }
    return unfinished;
}

// An import is the loaded points that follow anything else; a run starts where a recorded
// point's index is not above the one before it, and the first recorded point begins one.
void CountRuns(RecordType type, const std::vector<tagTrackItem>& points, RecordType lastType,
               std::uint32_t& lastIndex, tagReplayResult& result) {
    if (type == RecordType::LoadedPoints) {
        result.nImports += lastType != RecordType::LoadedPoints && !points.empty() ? 1 : 0;
        return;
    }
    for (const tagTrackItem& p : points) {
        if (lastType != RecordType::Points || p.dwIndex <= lastIndex) {
            ++result.nRuns;
        }
        lastType = RecordType::Points;
        lastIndex = p.dwIndex;
    }
}

} // namespace

bool ReplayJournal(const QString& strPath, const tagFileIdentity* base, CReplayTarget& target,
                   tagReplayResult& result, tagStorageFault& fault) {
    result = tagReplayResult();
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        fault = tagStorageFault::System(strPath, "open", errno != 0 ? errno : EIO);
        return false;
    }
    int failed = 0;
    // A read error here is met again below, where what was read before it is still applied.
    const std::map<std::size_t, std::uint64_t> unfinished = UnfinishedImports(file, failed);
    failed = 0;
    if (!file.seek(0)) {
        fault = tagStorageFault::System(strPath, "read", errno != 0 ? errno : EIO);
        return false;
    }
    CReader reader(FileReader(file, failed));
    if (!reader.ReadHeader()) {
        fault = failed ? tagStorageFault::System(strPath, "read", failed)
                       : tagStorageFault::Damaged(strPath, -1, EnumStorageNote::JournalVersion);
        return false;
    }
    result.bJournal = true;
    bool applying = base == nullptr;
    std::vector<tagTrackItem> points;
    RecordType type;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    RecordType lastType = RecordType::Base; // of the last points applied; Base none
    std::uint32_t lastIndex = 0;            // of the last point recorded by a run
    bool skipping = false;                  // the records of an import that did not finish
    std::uint64_t importStart = 0;          // where that import's records begin
    for (std::size_t n = 0;; ++n) {
        const std::uint64_t recordStart = reader.ValidEnd();
        if (!reader.Next(type, data, size)) {
            break;
        }
        if (const auto it = unfinished.find(n); it != unfinished.end()) {
            skipping = true;
            importStart = recordStart;
            result.nUnfinishedImportPoints = it->second;
            continue;
        }
        if (skipping && PartOfImport(type)) {
            continue;
        }
        skipping = false;
        if (!applying) {
            tagFileIdentity id;
            applying =
                type == RecordType::Base && DecodeBase(data, size, id) && IsSameVersion(id, *base);
            continue;
        }
        switch (type) {
        case RecordType::Points:
        case RecordType::LoadedPoints: {
            points.resize(size / kPointSize);
            for (std::size_t i = 0; i < points.size(); ++i) {
                points[i] = DecodePoint(data + i * kPointSize);
            }
            target.OnPoints(points.data(), points.size(), type == RecordType::Points);
            result.nPoints += points.size();
            CountRuns(type, points, lastType, lastIndex, result);
            lastType = type;
            break;
        }
        case RecordType::Fields: {
            tagStateFields fields;
            std::vector<tagPeriodMark> periods;
            if (!DecodeFields(data, size, fields, &periods)) {
                continue; // intact but unreadable: nothing of it is used
            }
            target.OnFields(fields);
            for (const tagPeriodMark& m : periods) {
                target.OnPeriod(m.nFirst, m.dPeriodMs);
            }
            break;
        }
        case RecordType::Clear:
            target.OnClear();
            result.nPoints = 0;
            result.nRuns = 0;
            result.nImports = 0;
            lastType = RecordType::Base;
            break;
        case RecordType::Base:
            continue; // a later save that may not have been put in place
        case RecordType::ImportBegin:
            continue; // one that finished: its records follow
        }
        ++result.nRecords;
    }
    result.bBaseFound = applying;
    result.nLostPoints = reader.LostPoints();
    result.bTorn = reader.Torn();
    result.nTornPoints = reader.TornPoints();
    result.nValidEnd = reader.ValidEnd();
    if (skipping) {
        // A journal that goes on is cut before the unfinished import, so that what comes
        // next (a clear, a set-up) is not taken for a part of it.
        result.nValidEnd = importStart;
        result.bUnfinishedAtEnd = true;
    }
    if (failed) {
        fault = tagStorageFault::System(strPath, "read", failed);
        fault.nDone = qint64(result.nPoints);
        return false;
    }
    return true;
}

namespace {

class CTrackFileTarget : public CReplayTarget {
public:
    CTrackFileTarget(tagStateFields& fields, CTrackStore& track, CRunPeriods& periods)
        : m_fields(fields), m_track(track), m_periods(periods) {}
    void OnFields(const tagStateFields& fields) override { m_fields = fields; }
    void OnClear() override {
        m_track.RemoveAll();
        m_periods.Clear();
    }
    void OnPoints(const tagTrackItem* items, std::size_t n, bool) override {
        if (m_periods.IsEmpty()) {
            m_periods.Begin(0, double(m_fields.nPeriod)); // a journal that names none
        }
        m_track.AddMany(items, n);
    }
    void OnPeriod(std::uint64_t nBack, double dPeriodMs) override {
        m_periods.Begin(MarkPosition(nBack, m_track.GetSize()), dPeriodMs);
    }

private:
    tagStateFields& m_fields;
    CTrackStore& m_track;
    CRunPeriods& m_periods;
};

} // namespace

bool LoadJournalTrack(const QString& strPath, tagStateFields& fields, CTrackStore& track,
                      tagReplayResult& result, tagStorageFault& fault, CRunPeriods* periods) {
    CRunPeriods own;
    CTrackFileTarget target(fields, track, periods ? *periods : own);
    return ReplayJournal(strPath, nullptr, target, result, fault);
}

} // namespace kestrace::journal
