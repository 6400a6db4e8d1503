// SPDX-License-Identifier: GPL-3.0-or-later
// Every call that writes a file, failed in turn as a full disk, a failing device or a
// read-only folder would fail it, once or for good: nothing crashes, the failure is reported
// with its cause, the previous file stays whole, no temporary file is left, and the journal
// never counts a point as on disk that is not.

#include "lib/support/FileCalls.h"
#include "lib/support/SafeFile.h"
#include "storage/JournalFormat.h"
#include "storage/JournalReplay.h"
#include "storage/JournalWriter.h"
#include "storage/StateDocument.h"
#include "storage/TrackCsvFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

namespace io = kestrace::io;
namespace journal = kestrace::journal;

CTrackStore Track(std::uint32_t points) {
    CTrackStore track;
    for (std::uint32_t i = 0; i < points; ++i) {
        track.Add(tagTrackItem{i, 1.5 * i, -2.0 * i, 0.25 * i});
    }
    return track;
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden temporary files a save left in the folder.
QStringList Temporaries(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*.??????")}, QDir::Files | QDir::Hidden);
}

struct FaultGuard {
    ~FaultGuard() { io::InjectFileFault({}); }
};

// A save of either format over a file that is there: false with the injected cause.
struct SaveOperation {
    const char* name;
    const char* file;
    bool (*save)(const QString& path, tagStorageFault& fault);
};

bool SaveState(const QString& path, tagStorageFault& fault) {
    tagStateFields fields;
    return SaveStateFile(path, fields, Track(5000), fault);
}

bool SaveCsv(const QString& path, tagStorageFault& fault) {
    tagStateFields fields;
    return WriteTrackCsvFile(path, fields.arrElems, Track(5000), {}, nullptr, &fault);
}

TEST(StorageFaults, EveryCallOfASaveFailsWithItsCauseAndLeavesTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FaultGuard guard;
    const SaveOperation operations[] = {{"state file", "Track.data", &SaveState},
                                        {"CSV export", "export.csv", &SaveCsv}};
    for (const SaveOperation& op : operations) {
        SCOPED_TRACE(op.name);
        const QString path = dir.filePath(QString::fromLatin1(op.file));
        tagStorageFault fault;
        {
            tagStateFields fields;
            ASSERT_TRUE(SaveStateFile(path, fields, Track(3), fault)); // the old version
        }
        const QByteArray old = Bytes(path);
        io::InjectFileFault({});
        ASSERT_TRUE(op.save(dir.filePath(QStringLiteral("count")), fault));
        const std::uint64_t calls = io::FileCallCount();
        ASSERT_GE(calls, 4u); // create, writes, sync, rename
        for (std::uint64_t n = 1; n <= calls; ++n) {
            for (int error : {ENOSPC, EIO, EROFS}) {
                for (bool persistent : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "call " << n << " errno " << error
                                                    << (persistent ? " for good" : " once"));
                    io::InjectFileFault({n, error, persistent});
                    tagStorageFault failed;
                    EXPECT_FALSE(op.save(path, failed));
                    io::InjectFileFault({});
                    EXPECT_EQ(failed.nErrno, error) << failed.Describe().toStdString();
                    EXPECT_FALSE(failed.strPath.isEmpty());
                    EXPECT_EQ(Bytes(path), old);
                    if (persistent) {
                        // Its removal failed too: the next start takes it away.
                        RemoveStaleSafeFileTemps(path, QDateTime::currentSecsSinceEpoch() + 1);
                    }
                    EXPECT_EQ(Temporaries(dir.path()), QStringList());
                }
            }
        }
    }
}

// Appends `records` records of 50 points and closes: what the writer says is on disk must be
// in the file, and what it says is not, plus what is, accounts for every point.
TEST(StorageFaults, TheJournalNeverCountsAPointAsOnDiskThatIsNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FaultGuard guard;
    const std::string path = dir.filePath(QStringLiteral("Track.journal")).toStdString();
    constexpr std::uint32_t kRecords = 12;
    constexpr std::uint32_t kPoints = 50;
    const CTrackStore track = Track(kRecords * kPoints);
    const auto session = [&](journal::JournalWriter& writer) {
        std::vector<std::uint8_t> first = journal::EncodeHeader();
        const auto base = journal::BaseRecord({});
        first.insert(first.end(), base.begin(), base.end());
        writer.Create(path, first);
        for (std::uint32_t r = 0; r < kRecords; ++r) {
            writer.Append(journal::PointsRecord(journal::RecordType::Points, track,
                                                std::size_t(r) * kPoints, kPoints));
            if (r % 4 == 3) {
                writer.Sync();
            }
        }
        writer.Close();
    };
    io::InjectFileFault({});
    {
        journal::JournalWriter writer;
        session(writer);
        EXPECT_EQ(writer.Failure(), 0);
        EXPECT_EQ(writer.PointsNotOnDisk(), 0u);
    }
    const std::uint64_t calls = io::FileCallCount();
    for (std::uint64_t n = 1; n <= calls; ++n) {
        for (bool persistent : {false, true}) {
            SCOPED_TRACE(testing::Message() << "call " << n << (persistent ? " for good" : ""));
            QFile::remove(QString::fromStdString(path));
            journal::JournalWriter writer;
            io::InjectFileFault({n, ENOSPC, persistent});
            session(writer);
            io::InjectFileFault({});
            EXPECT_EQ(writer.Failure(), ENOSPC);
            EXPECT_EQ(writer.AskedPoints(), kRecords * kPoints);
            tagStateFields fields;
            CTrackStore read;
            journal::tagReplayResult result;
            tagStorageFault fault;
            journal::LoadJournalTrack(QString::fromStdString(path), fields, read, result, fault);
            EXPECT_GE(read.GetSize(), writer.DurablePoints());
            EXPECT_GE(read.GetSize() + writer.PointsNotOnDisk(), kRecords * kPoints);
            if (!persistent) { // else its removal failed too; the next Create replaces it
                EXPECT_FALSE(QFile::exists(QString::fromStdString(path + ".new")));
            }
        }
    }
}

TEST(StorageFaults, StandardOutputIsWrittenThroughItsDescriptor) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Standard output, for the length of the save, is a regular file.
    const QString target = dir.filePath(QStringLiteral("out.csv"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const int saved = ::dup(STDOUT_FILENO);
    ASSERT_GE(::dup2(file.handle(), STDOUT_FILENO), 0);
    tagStorageFault fault;
    const bool ok = SaveCsv(QStringLiteral("-"), fault);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    file.close();
    ASSERT_TRUE(ok) << fault.Describe().toStdString();
    const QByteArray csv = Bytes(target);
    EXPECT_TRUE(csv.contains("Index,D0:INT,D1:INT,D2:INT")) << csv.left(80).constData();
    EXPECT_EQ(csv.count('\n'), 5001);
    EXPECT_EQ(Temporaries(dir.path()), QStringList());
}

} // namespace
