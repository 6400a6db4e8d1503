// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/ChannelTable.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// Checks the text and layout rules of the channel table: the names shown for axis channels, the
// numbers read from typed range cells and the split of the width into columns. Each test compares
// plain function results with fixed values and shares no state with the others.
TEST(ChannelTableRules, DisplayNames) {
    struct Case {
        const char* name;
        std::uint16_t code;
        const char* shown;
    } const cases[] = {
        {"AXIS3", 16, "Axis3(Input0-StatusWord)"},
        {"AXIS5", 1, "Axis5(Output1-TargetPosition)"},
        {"AXIS5", 9, "AXIS5"}, // no drive object has code 9
        {"D100", 16, "D100"},
        {"AXIS12", 0, "Axis12(Output0-ControlWord)"},
    };
    for (const Case& c : cases) {
        const tagOscilloElem elem{QString::fromLatin1(c.name), c.code, GCM_INT, 0};
        EXPECT_EQ(ChannelDisplayName(elem), QString::fromLatin1(c.shown)) << c.name;
    }
}

TEST(ChannelTableRules, TypedRanges) {
    struct Case {
        const char* typed;
        double stored;
    } const cases[] = {
        {"12.6", 13}, {"-3", -3},    {" 7 ", 7},   {"1e3", 1000},    {"+8", 8},   {"2.5", 2},
        {"3.5", 4},   {"12abc", 12}, {"abc", 0},   {"", 0},          {"--5", 0},  {"- 5", 0},
        {"inf", 0},   {"nan", 0},    {"1e999", 0}, {"-1e3x", -1000}, {".5e1", 5}, {"\t-0.4", -0.0},
    };
    // The number at the start counts and the rest is dropped, so "12abc" gives 12. Halves go to
    // the even neighbour, 2.5 to 2 and 3.5 to 4; text without a leading number, or one too large
    // such as "1e999", gives 0.
    for (const Case& c : cases) {
        EXPECT_EQ(ParseRangeCell(QString::fromLatin1(c.typed)), c.stored) << c.typed;
    }
    EXPECT_EQ(RangeCellText(-10000), QStringLiteral("-10000"));
    EXPECT_EQ(RangeCellText(12.6), QStringLiteral("13"));
}

TEST(ChannelTableRules, ColumnWidthsAreSharesOfTheClientWidth) {
    // The shares are 8, 50, 8, 15, 15 and 4 percent, cut to whole pixels. At 1089 the second is
    // 544.5 and becomes 544, and the six add up to 1087.
    EXPECT_EQ(ChannelColumnWidths(1000), (std::array<int, 6>{80, 500, 80, 150, 150, 40}));
    EXPECT_EQ(ChannelColumnWidths(1089), (std::array<int, 6>{87, 544, 87, 163, 163, 43}));
}

} // namespace
