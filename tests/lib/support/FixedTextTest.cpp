// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/support/FixedText.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A value that rounds to zero at the decimals shown is "0", whatever its sign; anything else
// keeps its minus.
TEST(FixedText, NoNegativeZero) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    } const cases[] = {
        {-0.0, 6, "0.000000"},     {-1e-9, 6, "0.000000"},  {-0.0004, 3, "0.000"},
        {-0.0005001, 3, "-0.001"}, {-1e-13, 0, "0"},        {-2.5, 1, "-2.5"},
        {1e-13, 2, "0.00"},        {-12345.0, 0, "-12345"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixedText(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value;
    }
    EXPECT_EQ(WithoutNegativeZero(QStringLiteral("-0.00")), QStringLiteral("0.00"));
    EXPECT_EQ(WithoutNegativeZero(QStringLiteral("-inf")), QStringLiteral("-inf"));
    EXPECT_EQ(WithoutNegativeZero(QStringLiteral("-0e5")), QStringLiteral("-0e5"));
}

} // namespace
