// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/communicater/modbus/ModbusElement.h"
#include "lib/communicater/modbus/HostSchedule.h"

#include <bit>
#include <gtest/gtest.h>

using namespace kestrace::modbus;

namespace {

// Follows a Modbus channel from its name to its value, without a connection. ParseElement turns
// text into area, address and bit; TypeMismatch checks the data type; PlanReads groups channels
// into blocks and gives each a slot; SampleWord uses such a slot to pick a 32-bit word out of the
// data read. SplitWord and ParseValue cover the way back for writes. The last test drives
// HostSchedule, which decides when samples are due, with made-up times.
TEST(ModbusElement, NamesParseByAreaAddressAndBit) {
    struct Case {
        const char* text;
        bool ok;
        Area area;
        int address;
        int bit;
    };
    // Spaces around the name and letter case do not matter. Addresses end at 65535 and register
    // bits at 15; -1 means that no bit was named. Rejected names leave the other fields unused.
    const Case cases[] = {
        {"HR0", true, Area::HoldingRegister, 0, -1},
        {" ir65535 ", true, Area::InputRegister, 65535, -1},
        {"CO5", true, Area::Coil, 5, -1},
        {"di7", true, Area::DiscreteInput, 7, -1},
        {"HR4.15", true, Area::HoldingRegister, 4, 15},
        {"HR4.16", false, {}, 0, 0},
        {"HR4.", false, {}, 0, 0},
        {"CO4.1", false, {}, 0, 0}, // a coil is a bit already
        {"HR65536", false, {}, 0, 0},
        {"HR", false, {}, 0, 0},
        {"HR-1", false, {}, 0, 0},
        {"D0", false, {}, 0, 0},
        {"HRx1", false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        const auto e = ParseElement(c.text);
        ASSERT_EQ(e.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(e->area, c.area) << c.text;
            EXPECT_EQ(e->address, c.address) << c.text;
            EXPECT_EQ(e->bit, c.bit) << c.text;
        }
    }
    EXPECT_EQ(ElementName(*ParseElement("hr4.3")), "HR4.3");
}

TEST(ModbusElement, TypesMustFitTheirElement) {
    const auto mismatch = [](const char* name, EnumGCMDataType type) {
        // TypeMismatch returns an explanation, which is empty when the type fits.
        return !TypeMismatch(*ParseElement(name), type).empty();
    };
    EXPECT_FALSE(mismatch("HR0", GCM_DINT));
    EXPECT_FALSE(mismatch("IR3", GCM_REAL));
    EXPECT_FALSE(mismatch("HR3.2", GCM_BOOL));
    EXPECT_FALSE(mismatch("DI3", GCM_BOOL));
    // A whole register is no BOOL; a bit must be named, as in HR3.2.
    EXPECT_TRUE(mismatch("HR0", GCM_BOOL));
    EXPECT_TRUE(mismatch("CO0", GCM_INT));
    EXPECT_TRUE(mismatch("HR65535", GCM_DINT)); // no second register
    EXPECT_TRUE(mismatch("HR0", GCM_BYTE));
}

TEST(ModbusElement, ChannelsInOneAreaAreReadTogetherAndFarOnesApart) {
    std::string why;
    const auto one = PlanReads({{*ParseElement("HR0"), GCM_DINT},
                                {*ParseElement("HR2"), GCM_DINT},
                                {*ParseElement("HR4"), GCM_DINT}},
                               why);
    ASSERT_TRUE(one) << why;
    ASSERT_EQ(one->blocks.size(), 1u);
    EXPECT_EQ(one->blocks[0].first, 0);
    // The last channel starts at register 4 and takes two, so the block covers registers 0 to 5.
    EXPECT_EQ(one->blocks[0].count, 6);
    // Offsets count from the first register of the block, not from address 0.
    EXPECT_EQ(one->channels[2].offset, 4);

    // Out of order, two areas, and one register too far for a single read.
    const auto split = PlanReads({{*ParseElement("HR300"), GCM_INT},
                                  {*ParseElement("IR7"), GCM_REAL},
                                  {*ParseElement("HR10.3"), GCM_BOOL}},
                                 why);
    ASSERT_TRUE(split) << why;
    ASSERT_EQ(split->blocks.size(), 3u);
    for (std::size_t c = 0; c < 3; ++c) {
        // Channels keep the order of the request and refer to their block by index, so the test
        // need not assume an order of blocks.
        const ReadBlock& b = split->blocks[split->channels[c].block];
        EXPECT_GE(split->channels[c].offset + (c == 1 ? 2 : 1), 1);
        // Channel 1 is a REAL and takes two registers, the others one. The end of each channel
        // must lie within its block.
        EXPECT_LE(split->channels[c].offset + (c == 1 ? 2 : 1), b.count) << c;
    }
    EXPECT_EQ(split->blocks[split->channels[0].block].first, 300);
    EXPECT_EQ(split->blocks[split->channels[1].block].area, Area::InputRegister);

    // The caller gets an empty plan and the reason in why.
    EXPECT_FALSE(PlanReads({{*ParseElement("CO1"), GCM_DINT}}, why));
    EXPECT_FALSE(why.empty());
}

TEST(ModbusElement, SampleWordsFollowTypeAndWordOrder) {
    const std::uint32_t real = std::bit_cast<std::uint32_t>(3.25f);
    struct Case {
        EnumGCMDataType type;
        int bit;
        std::vector<std::uint16_t> regs;
        WordOrder order;
        std::uint32_t word;
    };
    // INT is sign-extended, so 0xFB2E becomes 0xFFFFFB2E, while WORD keeps 0x0000FB2E. The DINT
    // -123456 is 0xFFFE1DC0, and the word order decides which half comes first. For BOOL, 0x0008
    // has bit 3 set and bit 2 clear.
    const Case cases[] = {
        {GCM_INT, -1, {0xFB2E}, WordOrder::HighFirst, std::uint32_t(-1234)},
        {GCM_WORD, -1, {0xFB2E}, WordOrder::HighFirst, 0xFB2E},
        {GCM_DINT, -1, {0xFFFE, 0x1DC0}, WordOrder::HighFirst, std::uint32_t(-123456)},
        {GCM_DINT, -1, {0x1DC0, 0xFFFE}, WordOrder::LowFirst, std::uint32_t(-123456)},
        {GCM_REAL,
         -1,
         {std::uint16_t(real >> 16), std::uint16_t(real)},
         WordOrder::HighFirst,
         real},
        {GCM_REAL, -1, {std::uint16_t(real), std::uint16_t(real >> 16)}, WordOrder::LowFirst, real},
        {GCM_BOOL, 3, {0x0008}, WordOrder::HighFirst, 1},
        {GCM_BOOL, 2, {0x0008}, WordOrder::HighFirst, 0},
    };
    for (const Case& c : cases) {
        BlockData data;
        data.registers = c.regs;
        ReadPlan::Slot slot{0, 0, c.bit, c.type};
        EXPECT_EQ(SampleWord(slot, data, c.order), c.word) << c.type << " " << int(c.order);
        // Two-register values are split again to show that reading and writing agree on the word
        // order.
        if (c.regs.size() == 2) {
            std::uint16_t back[2];
            SplitWord(c.word, c.order, back);
            EXPECT_EQ(back[0], c.regs[0]);
            EXPECT_EQ(back[1], c.regs[1]);
        }
    }
    BlockData coils;
    coils.bits = {0, 1};
    // Coils come from bits rather than registers; offset 1 selects the second one.
    EXPECT_EQ(SampleWord({0, 1, -1, GCM_BOOL}, coils, WordOrder::HighFirst), 1u);
}

TEST(ModbusElement, WriteValuesAreCheckedAgainstTheirType) {
    // Unlike a sample word, a parsed INT stays within 16 bits: 0x0000FB2E, without sign extension.
    EXPECT_EQ(ParseValue(GCM_INT, "-1234"), std::uint32_t(0xFB2E));
    EXPECT_FALSE(ParseValue(GCM_INT, "40000"));
    EXPECT_EQ(ParseValue(GCM_DINT, " -123456 "), std::uint32_t(-123456));
    // One more than the largest signed 32-bit value.
    EXPECT_FALSE(ParseValue(GCM_DINT, "2147483648"));
    EXPECT_EQ(ParseValue(GCM_REAL, "3.25"), std::bit_cast<std::uint32_t>(3.25f));
    // Beyond the range of a float, which ends near 3.4e38; it must not turn into infinity.
    EXPECT_FALSE(ParseValue(GCM_REAL, "1e39"));
    EXPECT_FALSE(ParseValue(GCM_REAL, "nan"));
    EXPECT_EQ(ParseValue(GCM_BOOL, "on"), 1u);
    EXPECT_FALSE(ParseValue(GCM_BOOL, "2"));
    EXPECT_FALSE(ParseValue(GCM_INT, "12abc"));
    EXPECT_EQ(FormatValue(GCM_REAL, std::bit_cast<std::uint32_t>(3.25f)), "3.25");
    // The low 16 bits are read as signed, the reverse of the first check.
    EXPECT_EQ(FormatValue(GCM_INT, 0xFB2E), "-1234");
}

TEST(HostSchedule, MissedTicksAreLostAndTheNewestDueOneIsTaken) {
    using namespace std::chrono;
    HostSchedule s;
    // A fixed time point makes the results independent of the clock and needs no waiting.
    const auto t0 = SteadyClock::time_point(seconds(100));
    s.Start(t0, milliseconds(10));
    // Tick 0 is due at the start itself. The result is optional, so tick 0 differs from nothing
    // due.
    ASSERT_EQ(s.Due(t0), 0u);
    s.Taken(0, t0 + microseconds(50));
    EXPECT_FALSE(s.Due(t0 + milliseconds(9))); // not yet
    EXPECT_EQ(s.NextDue(), t0 + milliseconds(10));
    // A read that took 35 ms: ticks 1 to 3 passed, 4 is the newest due.
    ASSERT_EQ(s.Due(t0 + milliseconds(45)), 4u);
    s.Taken(4, t0 + milliseconds(45));
    // Tick 4 follows tick 0, so 1, 2 and 3 are lost; with the two taken, that accounts for all
    // five.
    EXPECT_EQ(s.Lost(), 3u);
    EXPECT_EQ(s.Taken(), 2u);
    // Measured by the tick times, 4 * 10 ms, not by the 45 ms at which the last one was taken.
    EXPECT_NEAR(s.Seconds(), 0.04, 1e-9);
    // The two latenesses are 0.05 ms and 5 ms. The tolerance allows for a percentile that is
    // slightly coarse, whereas the maximum below is checked closely.
    EXPECT_NEAR(s.LatenessMs(0.5), 0.06, 0.011);
    EXPECT_NEAR(s.MostLatenessMs(), 5.0, 1e-6);
    EXPECT_NEAR(s.LatenessMs(0.99), 5.0, 0.011);
}

} // namespace
