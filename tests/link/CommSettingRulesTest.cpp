// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/CommSettingRules.h"

#include <gtest/gtest.h>

namespace {

// Checks chosen rows in the table of serial settings tried during a search, then the decoding of a
// format byte and the conversion of an entered timeout.
TEST(CommSettingRules, SearchTable) {
    tagSerialInfo current; // 19200 8N1
    const auto rows = BaudSearchTable(current);
    // The current setting comes first, with a wait of 150 rather than the 100 it gets when it
    // returns at row 25.
    EXPECT_EQ(rows[0].nBaudRate, 19200);
    EXPECT_EQ(rows[0].nWaitMs, 150);
    EXPECT_EQ(rows[1].nBaudRate, 115200);
    EXPECT_EQ(rows[2].nParity, 2); // 8E1 after 8N1
    EXPECT_EQ(rows[3].nParity, 1);
    EXPECT_EQ(rows[4].nStopBits, 2);
    EXPECT_EQ(rows[7].nBaudRate, 9600);
    EXPECT_EQ(rows[25].nBaudRate, 19200); // tried again later, with wait 100
    EXPECT_EQ(rows[25].nWaitMs, 100);
    EXPECT_EQ(rows[31].nWaitMs, 400); // 1200
    EXPECT_EQ(rows[37].nWaitMs, 200); // 2400
    EXPECT_EQ(rows[48].nBaudRate, 4800);
    EXPECT_EQ(rows[48].nWaitMs, 150);
}

TEST(CommSettingRules, FormatByteAndTimeout) {
    struct Format {
        std::uint8_t byte;
        bool taken;
        int data, stop, parity;
    } const formats[] = {
        {0x88, true, 8, 1, 0},
        {0x28, true, 7, 1, 2},
        {0xD8, true, 8, 2, 1},
        {0x80, false, 8, 1, 0}, // bit 3 clear: the row's format stays
    };
    for (const Format& f : formats) {
        tagSerialInfo info;
        EXPECT_EQ(ApplyFormatByte(f.byte, info), f.taken) << int(f.byte);
        // The refused byte 0x80 expects 8, 1 and 0, the values info was constructed with.
        EXPECT_EQ(info.nDataBits, f.data) << int(f.byte);
        EXPECT_EQ(info.nStopBits, f.stop) << int(f.byte);
        EXPECT_EQ(info.nParity, f.parity) << int(f.byte);
    }
    struct Timeout {
        bool ticked;
        std::uint32_t entered;
        std::int32_t stored;
    } const timeouts[] = {{true, 0, 0},  {true, 25, 10},         {true, 5, 5},
                          {false, 5, 0}, {true, 4294967295u, 0}, {true, 1, 1}};
    for (const Timeout& t : timeouts) {
        // Entries above 10 are cut to 10 and an unticked setting gives 0. 4294967295 gives 0 too;
        // read as a signed number it is -1.
        EXPECT_EQ(TimeoutSetting(t.ticked, t.entered), t.stored) << t.ticked << " " << t.entered;
    }
}

} // namespace
