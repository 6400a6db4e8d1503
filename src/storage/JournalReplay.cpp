// SPDX-License-Identifier: GPL-3.0-or-later
#include "JournalReplay.h"

#include "JournalFormat.h"

#include <QFile>
#include <cerrno>
#include <vector>

namespace kestrace::journal {

// Hands each record to the target as it is read, so after a later read failure the target keeps
// what was applied and result still tells how far it got.
bool ReplayJournal(const QString& strPath, const tagFileIdentity* base, CReplayTarget& target,
                   tagReplayResult& result, tagStorageFault& fault) {
    result = tagReplayResult();
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        fault = tagStorageFault::System(strPath, "open", errno != 0 ? errno : EIO);
        return false;
    }
    int failed = 0;
    CReader reader([&](std::uint8_t* buffer, std::size_t n) -> std::size_t {
        const qint64 got = file.read(reinterpret_cast<char*>(buffer), qint64(n));
        if (got < 0) {
            // CReader sees a read error as the end of the source. This value tells the two apart
            // afterwards, so it must not be zero.
            failed = errno != 0 ? errno : EIO;
            return 0;
        }
        return std::size_t(got);
    });
    if (!reader.ReadHeader()) {
        fault = failed ? tagStorageFault::System(strPath, "read", failed)
                       : tagStorageFault::Damaged(strPath, -1,
                                                  QStringLiteral("not a journal of this version"));
        return false;
    }
    result.bJournal = true;
    // With a base, records are passed over up to and including the Base record that equals it. If
    // none does, nothing is applied and bBaseFound stays false, which alone is no failure.
    bool applying = base == nullptr;
    std::vector<tagTrackItem> points;
    RecordType type;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    while (reader.Next(type, data, size)) {
        if (!applying) {
            tagFileIdentity id;
            applying = type == RecordType::Base && DecodeBase(data, size, id) && id == *base;
            continue;
        }
        switch (type) {
        case RecordType::Points:
        case RecordType::LoadedPoints: {
            // Plausible lets only whole points through, so the division leaves no rest: 56 bytes
            // give 2 points.
            points.resize(size / kPointSize);
            for (std::size_t i = 0; i < points.size(); ++i) {
                points[i] = DecodePoint(data + i * kPointSize);
            }
            target.OnPoints(points.data(), points.size(), type == RecordType::Points);
            result.nPoints += points.size();
            break;
        }
        case RecordType::Fields: {
            tagStateFields fields;
            if (!DecodeFields(data, size, fields)) {
                continue; // intact but unreadable: nothing of it is used
            }
            target.OnFields(fields);
            break;
        }
        case RecordType::Clear:
            target.OnClear();
            // Points before a clear no longer count: 100 points, a clear and 20 more give 20,
            // while nRecords goes up by three.
            result.nPoints = 0;
            break;
        case RecordType::Base:
            continue; // a later save that may not have been put in place
        }
        // The continue statements above skip this, so only records handed to the target are
        // counted.
        ++result.nRecords;
    }
    result.bBaseFound = applying;
    result.nLostPoints = reader.LostPoints();
    result.bTorn = reader.Torn();
    result.nValidEnd = reader.ValidEnd();
    if (failed) {
        fault = tagStorageFault::System(strPath, "read", failed);
        fault.nDone = qint64(result.nPoints);
        return false;
    }
    return true;
}

namespace {

// Keeps the last set-up recorded and applies no track limit, whatever the last argument of
// OnPoints says. It holds references, so both objects must outlive it.
class CTrackFileTarget : public CReplayTarget {
public:
    CTrackFileTarget(tagStateFields& fields, CTrackStore& track)
        : m_fields(fields), m_track(track) {}
    void OnFields(const tagStateFields& fields) override { m_fields = fields; }
    void OnClear() override { m_track.RemoveAll(); }
    void OnPoints(const tagTrackItem* items, std::size_t n, bool) override {
        m_track.AddMany(items, n);
    }

private:
    tagStateFields& m_fields;
    CTrackStore& m_track;
};

} // namespace

// Passes no base, so the replay starts with the first record. The track is not emptied beforehand,
// except by a Clear record in the journal.
bool LoadJournalTrack(const QString& strPath, tagStateFields& fields, CTrackStore& track,
                      tagReplayResult& result, tagStorageFault& fault) {
    CTrackFileTarget target(fields, track);
    return ReplayJournal(strPath, nullptr, target, result, fault);
}

} // namespace kestrace::journal
