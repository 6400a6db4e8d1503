#include "storage/JournalFormat.h"

#include <gtest/gtest.h>

namespace {

using namespace kestrace::journal;

Header ThreeChannels() {
    Header h;
    h.period = 160;
    h.channels = {{"D0", 0, 3}, {"D1", 0, 3}, {"AXIS2", 17, 6}};
    return h;
}

// A header and three records of 2, 3 and 4 points, with the offset where each record starts.
std::vector<std::uint8_t> Journal(std::vector<std::size_t>& starts) {
    std::vector<std::uint8_t> bytes = EncodeHeader(ThreeChannels());
    std::uint32_t index = 0;
    for (int count : {2, 3, 4}) {
        std::vector<std::uint8_t> record;
        BeginRecord(record);
        for (int i = 0; i < count; ++i, ++index) {
            AppendPoint(record, tagTrackItem{index, index * 1.5, -1.0 * index, 0.25});
        }
        FinishRecord(record);
        starts.push_back(bytes.size());
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

TEST(JournalFormat, ReadsEveryRecordOfAnIntactJournal) {
    std::vector<std::size_t> starts;
    const std::vector<std::uint8_t> bytes = Journal(starts);
    const Contents c = Decode(bytes.data(), bytes.size());
    EXPECT_EQ(c.end, End::Clean);
    EXPECT_EQ(c.header.period, 160u);
    EXPECT_EQ(c.header.channels, ThreeChannels().channels);
    ASSERT_EQ(c.points.size(), 9u);
    EXPECT_EQ(c.records, 3u);
    EXPECT_EQ(c.points[8].dwIndex, 8u);
    EXPECT_EQ(c.points[8].dX, 12.0);
    EXPECT_EQ(c.points[8].dY, -8.0);
}

TEST(JournalFormat, StopsAtATornOrDamagedRecordAndKeepsWhatCameBefore) {
    std::vector<std::size_t> starts;
    const std::vector<std::uint8_t> intact = Journal(starts);
    struct Case {
        const char* what;
        std::size_t cutAt;  // bytes kept (0: all)
        std::size_t flipAt; // byte flipped (0: none)
        End end;
        std::size_t points;
    };
    const Case cases[] = {
        {"cut inside the last record's points", intact.size() - 5, 0, End::Torn, 5},
        {"cut inside the last record's length", starts[2] + 3, 0, End::Torn, 5},
        {"cut right after a record", starts[2], 0, End::Clean, 5},
        {"a point of the second record flipped", 0, starts[1] + 8 + 30, End::Damaged, 2},
        {"the second record's length flipped", 0, starts[1] + 1, End::Damaged, 2},
        {"the first record's CRC flipped", 0, starts[0] + 5, End::Damaged, 0},
        {"the header's first channel flipped", 0, 20, End::HeaderDamaged, 0},
        {"only half the header", 12, 0, End::HeaderDamaged, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = intact;
        if (c.cutAt) {
            bytes.resize(c.cutAt);
        }
        if (c.flipAt) {
            bytes[c.flipAt] ^= 0x10;
        }
        const Contents got = Decode(bytes.data(), bytes.size());
        EXPECT_EQ(got.end, c.end) << c.what;
        EXPECT_EQ(got.points.size(), c.points) << c.what;
        for (std::size_t i = 0; i < got.points.size(); ++i) {
            EXPECT_EQ(got.points[i].dwIndex, i) << c.what;
        }
    }
}

TEST(JournalFormat, Crc32IsTheUsualOne) {
    const char* text = "123456789";
    EXPECT_EQ(Crc32(reinterpret_cast<const std::uint8_t*>(text), 9), 0xCBF43926u);
}

} // namespace
