// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/DataType.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Checks the way of a sample from its raw 32-bit word to a number, from there to the text shown,
// and the type names beside it. Each test runs a table of cases through one step. kOther, with the
// value 128, goes through all three to fix what such a type gets: signed decoding, whole-number
// text and the name INT.
const auto kOther = static_cast<EnumGCMDataType>(128);

// The type picks the reading of all 32 bits, so even GCM_BYTE gives 4294967295 for all ones.
// GCM_REAL takes the bits as a float: 0xC0200000 has the sign set, exponent 1 and fraction 1.25,
// hence -2.5.
TEST(DecodeRaw, ByType) {
    const struct {
        std::uint32_t raw;
        EnumGCMDataType type;
        double expected;
    } cases[] = {
        {0xFFFFFFFFu, GCM_INT, -1.0},
        {0xFFFFFFFFu, GCM_DINT, -1.0},
        {0xFFFFFFFFu, GCM_BOOL, -1.0},
        {0xFFFFFFFFu, GCM_WORD, 4294967295.0},
        {0xFFFFFFFFu, GCM_DWORD, 4294967295.0},
        {0xFFFFFFFFu, GCM_BYTE, 4294967295.0},
        {0xFFFFFFFFu, kOther, -1.0},
        {0x80000000u, GCM_DINT, -2147483648.0},
        {0x7FFFFFFFu, GCM_DINT, 2147483647.0},
        {0x3F800000u, GCM_REAL, 1.0},
        {0xC0200000u, GCM_REAL, -2.5},
        {0x3DCCCCCDu, GCM_REAL, double(0.1f)},
        {12345u, GCM_INT, 12345.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeRaw(c.raw, c.type), c.expected) << std::hex << c.raw << " type " << c.type;
    }
    // A NaN equals nothing, itself included, so it cannot go through the table's EXPECT_EQ.
    EXPECT_TRUE(std::isnan(DecodeRaw(0x7FC00000u, GCM_REAL)));
}

TEST(FormatValue, ByType) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        EnumGCMDataType type;
        const char* expected;
    } cases[] = {
        {0.0, GCM_BOOL, "OFF"},
        {0.5, GCM_BOOL, "ON"},
        {-1.0, GCM_BOOL, "OFF"},
        {nan, GCM_BOOL, "OFF"},
        {inf, GCM_BOOL, "ON"},
        {-2.7, GCM_DINT, "-2"},
        {2.7, GCM_INT, "2"},
        {-0.4, GCM_INT, "0"},
        {1.5, GCM_REAL, "1.500000"},
        {-2.7, GCM_REAL, "-2.700000"},
        {-0.0, GCM_REAL, "-0.000000"}, // as the C library's %f prints it (a fixed fault)
        {-0.0000004, GCM_REAL, "-0.000000"},
        {1e20, GCM_REAL, "100000000000000000000.000000"},
        {0.0000004, GCM_REAL, "0.000000"},
        {4294967295.0, GCM_DWORD, "4294967295"},
        {4294967295.0, GCM_INT, "4294967295"},
        {2147483648.0, GCM_WORD, "2147483648"},
        {-2147483649.0, GCM_DINT, "-2147483649"},
        {1e300, GCM_DINT, "9223372036854775807"},
        {-1e300, GCM_DINT, "-9223372036854775808"},
        {77.0, kOther, "77"},
        {nan, GCM_REAL, "nan"},
        {-nan, GCM_REAL, "nan"},
        {inf, GCM_REAL, "inf"},
        {-inf, GCM_REAL, "-inf"},
        {nan, GCM_DINT, "nan"},
        {-inf, GCM_INT, "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatValue(c.value, c.type), QString::fromLatin1(c.expected))
            << c.value << " type " << c.type;
    }
}

// The two names differ only for GCM_BOOL, which the table calls BOOL and the dialog INT. The
// unsigned types share the names of the signed ones.
TEST(DataTypeTexts, TableAndDialogNames) {
    const struct {
        EnumGCMDataType type;
        const char* table;
        const char* dialog;
    } cases[] = {
        {GCM_BOOL, "BOOL", "INT"},   {GCM_WORD, "INT", "INT"},   {GCM_INT, "INT", "INT"},
        {GCM_DWORD, "DINT", "DINT"}, {GCM_DINT, "DINT", "DINT"}, {GCM_REAL, "REAL", "REAL"},
        {GCM_BYTE, "INT", "INT"},    {kOther, "INT", "INT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChannelTableTypeText(c.type), QString::fromLatin1(c.table)) << c.type;
        EXPECT_EQ(ChannelDialogTypeText(c.type), QString::fromLatin1(c.dialog)) << c.type;
    }
}

} // namespace
