// SPDX-License-Identifier: GPL-3.0-or-later
// Each run's period kept with the track: the marks themselves, the bytes after a state file's
// points (which a reader that knows none passes over) and the journal's set-up records.

#include "acquisition/Track.h"
#include "storage/JournalFormat.h"
#include "storage/JournalReplay.h"
#include "storage/StateDocument.h"
#include "storage/TrackFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

namespace journal = kestrace::journal;

using Marks = std::vector<tagPeriodMark>;

CTrackStore Track(std::uint32_t points) {
    CTrackStore track;
    for (std::uint32_t i = 0; i < points; ++i) {
        track.Add(tagTrackItem{i, 1.5 * i, -2.0 * i, 0.25 * i});
    }
    return track;
}

CRunPeriods Periods(const Marks& marks) {
    CRunPeriods periods;
    for (const tagPeriodMark& m : marks) {
        periods.Begin(m.nFirst, m.dPeriodMs);
    }
    return periods;
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(RunPeriods, MarksFollowRunsCutsAndLookUps) {
    // Runs at 10 and 20 ms, a run that brought no point, a run at the same period again.
    CTrack track;
    const auto add = [&](std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i) {
            track.Add(tagTrackItem{i, 0, 0, 0});
        }
    };
    track.BeginRun(10.0);
    add(930);
    track.BeginRun(5.0); // stopped before its first buffer
    track.BeginRun(20.0);
    add(265);
    track.BeginRun(20.0);
    add(5);
    EXPECT_EQ(track.Periods().Marks(), (Marks{{0, 10.0}, {930, 20.0}}));
    EXPECT_EQ(track.Periods().At(929), 10.0);
    EXPECT_EQ(track.Periods().At(930), 20.0);
    EXPECT_EQ(track.Periods().Over(0, 929).dPeriodMs, 10.0);
    EXPECT_TRUE(track.Periods().Over(900, 1000).bMixed);
    EXPECT_EQ(track.Periods().Over(900, 1000).dPeriodMs, 0.0);

    track.RemoveFirst(1000); // the track's limit: the first run goes, the second is cut
    EXPECT_EQ(track.Periods().Marks(), (Marks{{0, 20.0}}));
    track.RemoveAll();
    EXPECT_TRUE(track.Periods().IsEmpty());
    EXPECT_EQ(track.Periods().At(0), 0.0); // nothing known of a track without marks
}

TEST(RunPeriods, AStateFileKeepsEachRunsPeriodAndStaysTheOldFormatForOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Track.data"));
    const CTrackStore track = Track(1195);
    const struct {
        const char* what;
        Marks marks;
        std::uint32_t nPeriod; // the fields' period
        bool bExtra;           // bytes after the points
        Marks loaded;
    } cases[] = {
        {"one period, the fields'", {{0, 20.0}}, 20, false, {{0, 20.0}}},
        {"no marks: the fields' period", {}, 20, false, {{0, 20.0}}},
        {"two runs", {{0, 10.0}, {930, 20.0}}, 20, true, {{0, 10.0}, {930, 20.0}}},
        {"a grant finer than a millisecond", {{0, 0.5}}, 1, true, {{0, 0.5}}},
        {"a CSV track's none", {{0, 0.0}}, 20, true, {{0, 0.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tagStateFields fields;
        fields.nPeriod = c.nPeriod;
        tagStorageFault fault;
        const CRunPeriods periods = Periods(c.marks);
        ASSERT_TRUE(SaveStateFile(path, fields, track, fault, nullptr, &periods));
        EXPECT_EQ(Bytes(path).size() > 178 + 28 * 1195, c.bExtra);

        tagStateFields read;
        CTrackStore points;
        CRunPeriods loaded;
        ASSERT_TRUE(LoadStateFile(path, read, points, fault, {}, &loaded));
        EXPECT_EQ(loaded.Marks(), c.loaded);
        EXPECT_EQ(points.GetSize(), track.GetSize());

        // The reader that knows no periods reads the same fields and points.
        tagStateFields old;
        CTrackStore oldPoints;
        ASSERT_TRUE(LoadStateFile(path, old, oldPoints, fault));
        EXPECT_EQ(old.nPeriod, c.nPeriod);
        EXPECT_EQ(oldPoints.GetSize(), track.GetSize());
    }
}

TEST(RunPeriods, DamagedPeriodsAreUnknownForeignBytesGiveTheFieldsPeriod) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Track.data"));
    tagStateFields fields;
    tagStorageFault fault;
    const CRunPeriods two = Periods({{0, 10.0}, {930, 20.0}});
    ASSERT_TRUE(SaveStateFile(path, fields, Track(1195), fault, nullptr, &two));
    const QByteArray good = Bytes(path);
    const qsizetype trailer = good.size() - (178 + 28 * 1195);
    const struct {
        const char* what;
        std::function<QByteArray()> bytes;
        bool bDamaged; // the marks were there: no one period is claimed for every run
    } cases[] = {
        {"a flipped period bit",
         [&] {
             QByteArray b = good;
             b[b.size() - 6] ^= 1;
             return b;
         },
         true},
        {"cut inside", [&] { return good.left(good.size() - 5); }, true},
        {"a period no link keeps",
         [&] {
             QByteArray b = good;
             const double huge = 1e300; // the second mark's period, CRC made anew
             std::memcpy(b.data() + b.size() - trailer + 8 + 16 + 8, &huge, 8);
             const std::uint32_t crc = kestrace::journal::Crc32(
                 reinterpret_cast<const std::uint8_t*>(b.constData()) + b.size() - trailer,
                 std::size_t(trailer - 4));
             std::memcpy(b.data() + b.size() - 4, &crc, 4);
             return b;
         },
         true},
        {"a count beyond the file",
         [&] {
             QByteArray b = good;
             b[b.size() - trailer + 7] = char(0x7F);
             return b;
         },
         true},
        {"other bytes", [&] { return good.left(good.size() - trailer) + QByteArray(40, 'x'); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.bytes());
        tagStateFields read;
        CTrackStore points;
        CRunPeriods loaded;
        ASSERT_TRUE(LoadStateFile(path, read, points, fault, {}, &loaded));
        EXPECT_EQ(points.GetSize(), 1195u);
        EXPECT_EQ(loaded.Marks(), (Marks{{0, c.bDamaged ? 0.0 : double(read.nPeriod)}}));
    }
}

// A journal of two runs and an import: the marks come back from its set-up records, and a
// reader that knows none still takes the set-up.
TEST(RunPeriods, TheJournalBringsBackEachRunsPeriod) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Track.journal"));
    tagStateFields fields;
    std::vector<std::uint8_t> bytes = journal::EncodeHeader();
    const auto append = [&](const std::vector<std::uint8_t>& r) {
        bytes.insert(bytes.end(), r.begin(), r.end());
    };
    const CTrackStore points = Track(10);
    const Marks run10 = {{0, 10.0}}, run20 = {{0, 20.0}};
    append(journal::FieldsRecord(fields, &run10));
    append(journal::PointsRecord(journal::RecordType::Points, points, 0, 10));
    fields.nPeriod = 20;
    append(journal::FieldsRecord(fields, &run20));
    append(journal::PointsRecord(journal::RecordType::Points, points, 0, 4));
    WriteBytes(path,
               QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));

    tagStateFields read;
    CTrackStore track;
    CRunPeriods periods;
    journal::tagReplayResult result;
    tagStorageFault fault;
    ASSERT_TRUE(journal::LoadJournalTrack(path, read, track, result, fault, &periods));
    EXPECT_EQ(track.GetSize(), 14u);
    EXPECT_EQ(periods.Marks(), (Marks{{0, 10.0}, {10, 20.0}}));
    EXPECT_EQ(result.nLostPoints, 0u);

    // An import of three runs read back after its points: marks counted back from the end.
    const Marks imported = {{14, 0.0}, {10, 10.0}, {4, 0.5}};
    std::vector<tagPeriodMark> decoded;
    const std::vector<std::uint8_t> record = journal::FieldsRecord(fields, &imported);
    tagStateFields setUp;
    ASSERT_TRUE(journal::DecodeFields(record.data() + 9, record.size() - 9, setUp, &decoded));
    EXPECT_EQ(decoded, imported);
    // The old decoding takes the set-up and passes the marks by.
    tagStateFields plain;
    ASSERT_TRUE(journal::DecodeFields(record.data() + 9, record.size() - 9, plain));
    EXPECT_EQ(plain.nPeriod, 20u);
}

} // namespace
