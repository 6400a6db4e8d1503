// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/JournalFormat.h"
#include "storage/JournalReplay.h"
#include "storage/StateDocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace kestrace::journal;

// A header and three point records of 2, 3 and 4 points, with the offset where each record
// starts.
std::vector<std::uint8_t> Journal(std::vector<std::size_t>& starts) {
    std::vector<std::uint8_t> bytes = EncodeHeader();
    // The index runs on across the records, so they hold points 0-1, 2-4 and 5-8, and a record
    // that goes missing shows as a gap in the indexes read back.
    std::uint32_t index = 0;
    for (int count : {2, 3, 4}) {
        std::vector<std::uint8_t> record;
        BeginRecord(record, RecordType::Points);
        for (int i = 0; i < count; ++i, ++index) {
            AppendPoint(record, tagTrackItem{index, index * 1.5, -1.0 * index, 0.25});
        }
        FinishRecord(record);
        // Taken before the record is appended, so it is the offset of the record's first byte; the
        // damage cases count their offsets from here.
        starts.push_back(bytes.size());
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// What one pass over a journal gave. When the header is refused, the other members keep these
// defaults.
struct tagRead {
    bool header = false;
    std::vector<tagTrackItem> points;
    std::vector<RecordType> types;
    std::uint64_t lost = 0;
    bool torn = false;
    std::uint64_t validEnd = 0;
};

// Reads through a source that hands out at most `piece` bytes a call.
tagRead Read(const std::vector<std::uint8_t>& bytes, std::size_t piece = 7) {
    std::size_t at = 0;
    CReader reader([&](std::uint8_t* buffer, std::size_t n) {
        // The smallest of what is asked for, the cap and what is left; at the end that is 0, which
        // tells the reader there is no more input. The default cap of 7 is shorter than the 9
        // bytes before a record's points, so even those arrive over several calls.
        const std::size_t k = std::min({n, piece, bytes.size() - at});
        std::memcpy(buffer, bytes.data() + at, k);
        at += k;
        return k;
    });
    tagRead out;
    out.header = reader.ReadHeader();
    if (!out.header) {
        return out;
    }
    RecordType type;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    while (reader.Next(type, data, size)) {
        out.types.push_back(type);
        if (type == RecordType::Points) {
            // The size covers the points alone, without the type byte, and has to be a whole
            // number of points for this step to end exactly on it. The points are decoded before
            // Next is called again, so nothing here relies on the data pointer outliving that
            // call.
            for (std::size_t i = 0; i < size; i += kPointSize) {
                out.points.push_back(DecodePoint(data + i));
            }
        }
    }
    // Asked for after Next has returned false, so that the three answers cover the whole input.
    out.lost = reader.LostPoints();
    out.torn = reader.Torn();
    out.validEnd = reader.ValidEnd();
    return out;
}

TEST(JournalFormat, ReadsEveryRecordOfAnIntactJournal) {
    std::vector<std::size_t> starts;
    const std::vector<std::uint8_t> bytes = Journal(starts);
    // One byte a call, a few bytes a call, and a cap larger than the whole journal: how the input
    // is split must not change the result.
    for (std::size_t piece : {1, 7, 1 << 20}) {
        const tagRead r = Read(bytes, piece);
        ASSERT_TRUE(r.header);
        EXPECT_FALSE(r.torn);
        EXPECT_EQ(r.lost, 0u);
        EXPECT_EQ(r.validEnd, bytes.size());
        ASSERT_EQ(r.points.size(), 9u);
        EXPECT_EQ(r.points[8].dwIndex, 8u);
        // Point 8 was written with 8 * 1.5 and -1.0 * 8, so its values show that the last record's
        // contents came through as well as its index.
        EXPECT_EQ(r.points[8].dX, 12.0);
        EXPECT_EQ(r.points[8].dY, -8.0);
    }
}

// Damage with intact records after it costs just the damaged record, whose points are counted as
// lost. A file that ends inside a record is torn instead, and the points of that unfinished record
// are not counted as lost.
TEST(JournalFormat, SkipsADamagedStretchAndStopsAtATornTail) {
    std::vector<std::size_t> starts;
    const std::vector<std::uint8_t> intact = Journal(starts);
    struct Case {
        const char* what;
        std::size_t cutAt;  // bytes kept (0: all)
        std::size_t flipAt; // byte flipped (0: none)
        std::vector<std::uint32_t> indexes;
        std::uint64_t lost;
        bool torn;
    };
    // A record starts with a 4-byte length, a 4-byte CRC and a type byte, so its points begin at
    // +9. With 28 bytes to a point, +9 + 30 falls in the second point of the second record; the
    // CRC covers the record as a whole, so all three of its points go and 0, 1 and 5 to 8 remain.
    // That record's length is 1 + 3 * 28 = 85; with the low byte first, the flip at +1 makes it
    // 4181, far past the end of the file, and the third record must still be found.
    const Case cases[] = {
        {"cut inside the last record's points", intact.size() - 5, 0, {0, 1, 2, 3, 4}, 0, true},
        {"cut inside the last record's length", starts[2] + 3, 0, {0, 1, 2, 3, 4}, 0, true},
        {"cut right after a record", starts[2], 0, {0, 1, 2, 3, 4}, 0, false},
        {"a point of the second record flipped",
         0,
         starts[1] + 9 + 30,
         {0, 1, 5, 6, 7, 8},
         3,
         false},
        {"the second record's length flipped", 0, starts[1] + 1, {0, 1, 5, 6, 7, 8}, 3, false},
        {"the first record's CRC flipped", 0, starts[0] + 5, {2, 3, 4, 5, 6, 7, 8}, 2, false},
        {"the last record's CRC flipped", 0, starts[2] + 5, {0, 1, 2, 3, 4}, 4, false},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = intact;
        if (c.cutAt) {
            bytes.resize(c.cutAt);
        }
        if (c.flipAt) {
            // Inverts a single bit and leaves the size alone. Offset 0 can stand for no flip
            // because it lies in the header, which these cases leave whole.
            bytes[c.flipAt] ^= 0x10;
        }
        const tagRead r = Read(bytes);
        ASSERT_TRUE(r.header) << c.what;
        std::vector<std::uint32_t> indexes;
        for (const tagTrackItem& p : r.points) {
            indexes.push_back(p.dwIndex);
        }
        EXPECT_EQ(indexes, c.indexes) << c.what;
        EXPECT_EQ(r.lost, c.lost) << c.what;
        EXPECT_EQ(r.torn, c.torn) << c.what;
        if (c.torn) {
            EXPECT_EQ(r.validEnd, starts[2]) << c.what; // where a journal that goes on is cut
        }
    }
}

// Frames that claim long records (with wrong CRCs) every 9 bytes for 3 MiB, then the intact
// records: those are still found after the crafted stretch, however much it has spent.
TEST(JournalFormat, IntactRecordsAfterCraftedFramesAreFound) {
    std::vector<std::size_t> starts;
    const std::vector<std::uint8_t> intact = Journal(starts);
    // Just the header is kept, so the crafted frames begin where the first record would.
    std::vector<std::uint8_t> bytes(intact.begin(), intact.begin() + kHeaderSize);
    // The type byte plus 36000 points of 28 bytes: 1,008,001 bytes claimed by a frame that takes
    // up 9. Some 350,000 such frames fit in the 3 MiB, so a reader that checked every claim in
    // full would go over the same bytes again and again.
    const std::uint32_t length = 1 + 28 * 36000;
    while (bytes.size() < (std::size_t(3) << 20)) {
        const std::size_t at = bytes.size();
        // The new bytes are zero, so the CRC field stays 0 and just the length and the type byte
        // need setting.
        bytes.resize(at + 9);
        std::memcpy(bytes.data() + at, &length, 4);
        bytes[at + 8] = 1;
    }
    bytes.insert(bytes.end(), intact.begin() + kHeaderSize, intact.end());
    const tagRead r = Read(bytes, 1 << 16);
    ASSERT_EQ(r.points.size(), 9u);
    EXPECT_EQ(r.points.front().dwIndex, 0u);
    // Frames in the last megabyte of the stretch claim more bytes than the file has left. That
    // must not pass for a torn tail, as intact records follow.
    EXPECT_FALSE(r.torn);
    EXPECT_EQ(r.validEnd, bytes.size());
}

TEST(JournalFormat, RefusesAnotherHeader) {
    std::vector<std::size_t> starts;
    std::vector<std::uint8_t> bytes = Journal(starts);
    // Six bytes are less than a whole header, so this is refused for its length; the next check
    // has the full length and one wrong byte.
    EXPECT_FALSE(Read(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 6)).header);
    bytes[3] = '1'; // the first version's magic
    EXPECT_FALSE(Read(bytes).header);
}

TEST(JournalFormat, SetUpBaseAndClearRecordsRoundTrip) {
    // The values set here are read back below, one from each kind of member: a number, a string in
    // an array and a colour.
    tagStateFields fields;
    fields.nPeriod = 7;
    fields.arrElems[0].strName = QStringLiteral("D3");
    fields.crTrack = 0x123456;
    const tagFileIdentity base{true, 42, 178, 1234567890123};
    std::vector<std::uint8_t> bytes = EncodeHeader();
    for (const auto& record : {BaseRecord(base), FieldsRecord(fields), ClearRecord()}) {
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    std::size_t at = 0;
    CReader reader([&](std::uint8_t* buffer, std::size_t n) {
        const std::size_t k = std::min(n, bytes.size() - at);
        std::memcpy(buffer, bytes.data() + at, k);
        at += k;
        return k;
    });
    ASSERT_TRUE(reader.ReadHeader());
    RecordType type;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    // Asserted rather than expected, as type, data and size mean something only after Next has
    // returned true.
    ASSERT_TRUE(reader.Next(type, data, size));
    tagFileIdentity read;
    ASSERT_EQ(type, RecordType::Base);
    ASSERT_TRUE(DecodeBase(data, size, read));
    EXPECT_EQ(read, base);
    ASSERT_TRUE(reader.Next(type, data, size));
    ASSERT_EQ(type, RecordType::Fields);
    tagStateFields got;
    ASSERT_TRUE(DecodeFields(data, size, got));
    EXPECT_EQ(got.nPeriod, 7u);
    EXPECT_EQ(got.arrElems[0].strName, QStringLiteral("D3"));
    EXPECT_EQ(got.crTrack, 0x123456u);
    ASSERT_TRUE(reader.Next(type, data, size));
    EXPECT_EQ(type, RecordType::Clear);
    EXPECT_FALSE(reader.Next(type, data, size));
}

TEST(JournalFormat, Crc32IsTheUsualOne) {
    // The nine ASCII digits are the customary check input for CRC-32, and 0xCBF43926 is its
    // published result. The length of 9 leaves out the string's closing zero.
    const char* text = "123456789";
    EXPECT_EQ(Crc32(reinterpret_cast<const std::uint8_t*>(text), 9), 0xCBF43926u);
}

// What a recovery says it brought back: the runs (a new one where the index starts again, a
// set-up between records of one run changing nothing) and the imports, since the last clear.
TEST(JournalReplay, CountsTheRunsAndImportsRecovered) {
    // Builds one finished record of n points whose indexes count up from first. A first that
    // carries on from the record before continues its run, while one that goes back to 0 starts
    // another.
    auto points = [](RecordType type, std::uint32_t first, int n) {
        std::vector<std::uint8_t> record;
        BeginRecord(record, type, n);
        for (int i = 0; i < n; ++i) {
            AppendPoint(record, tagTrackItem{first + std::uint32_t(i), 1.0 * i, 0.0, 0.0});
        }
        FinishRecord(record);
        return record;
    };
    const tagStateFields fields;
    // The totals add up over the records: 5 + 5 + 3 = 13 points in two runs, since index 5 carries
    // on after the set-up and 0 starts again; 4 + 4 imported points and six runs of 2 make 20.
    // After a clear, a lone point with index 9 still counts as one run.
    struct Case {
        const char* what;
        std::vector<std::vector<std::uint8_t>> records;
        std::size_t runs;
        std::size_t imports;
        std::size_t points;
    } const cases[] = {
        {"two runs, a set-up inside the first",
         {points(RecordType::Points, 0, 5), FieldsRecord(fields), points(RecordType::Points, 5, 5),
          points(RecordType::Points, 0, 3)},
         2,
         0,
         13},
        {"an import and six runs",
         {ImportBeginRecord(8), points(RecordType::LoadedPoints, 0, 4),
          points(RecordType::LoadedPoints, 4, 4), points(RecordType::Points, 0, 2),
          points(RecordType::Points, 0, 2), points(RecordType::Points, 0, 2),
          points(RecordType::Points, 0, 2), points(RecordType::Points, 0, 2),
          points(RecordType::Points, 0, 2)},
         6,
         1,
         20},
        {"a clear forgets what came before it",
         {points(RecordType::Points, 0, 5), ClearRecord(), points(RecordType::Points, 9, 1)},
         1,
         0,
         1},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = EncodeHeader();
        for (const auto& record : c.records) {
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        const QString path = dir.filePath(QStringLiteral("t.journal"));
        QFile file(path);
        // The cases share one path, so the file is truncated to keep a longer journal's tail from
        // following a shorter one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        // Closed before loading, so that buffered bytes are in the file when it is opened by its
        // path.
        file.close();
        // Declared inside the loop, so no fields, points or counts carry over from the case
        // before.
        tagStateFields read;
        CTrackStore track;
        tagReplayResult result;
        tagStorageFault fault;
        ASSERT_TRUE(LoadJournalTrack(path, read, track, result, fault)) << c.what;
        EXPECT_EQ(result.nRuns, c.runs) << c.what;
        EXPECT_EQ(result.nImports, c.imports) << c.what;
        EXPECT_EQ(result.nPoints, c.points) << c.what;
    }
}

} // namespace
