// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ElemWriteRules.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// Checks which element names are accepted for writing, which data type applies to a chosen index
// and letter family, and how an entered value becomes the text to write.
TEST(ElemWriteRules, WhichNamesMayBeWritten) {
    struct Case {
        const char* name;
        bool accepted;
        const char* letters;
    } const cases[] = {
        {"D100", true, "D"},  {"m5", true, "M"},      {"X17", true, "X"},      {"X8", false, "X"},
        {"Y19", false, "Y"},  {"D100.15", true, "D"}, {"D100.16", false, "D"}, {"R5.3", false, "R"},
        {"LM3", false, "LM"}, {"V0", false, "V"},     {"T5", true, "T"},       {"C200", true, "C"},
        {"SM1", true, "SM"},  {"QQ5", false, "QQ"},   {"D", false, "D"},       {"100", false, ""},
        {" w7 ", true, "W"},
    };
    for (const Case& c : cases) {
        QString letters;
        EXPECT_EQ(CheckWriteElem(QString::fromLatin1(c.name), letters) != 0, c.accepted) << c.name;
        // Reported in upper case, and for refused names too: X8 gives X although 8 isn't an octal
        // digit, and 100 has no letters.
        EXPECT_EQ(letters, QString::fromLatin1(c.letters)) << c.name;
    }
}

TEST(ElemWriteRules, TypesAndValueTexts) {
    EXPECT_EQ(WriteTypeOfIndex(0), GCM_BOOL);
    EXPECT_EQ(WriteTypeOfIndex(2), GCM_DINT);
    EXPECT_EQ(WriteTypeOfIndex(-1), GCM_REAL);
    EXPECT_EQ(WriteTypeForFamily(QStringLiteral("M"), GCM_INT), GCM_BOOL);
    EXPECT_EQ(WriteTypeForFamily(QStringLiteral("T"), GCM_BOOL), GCM_BOOL);
    EXPECT_EQ(WriteTypeForFamily(QStringLiteral("C"), GCM_REAL), GCM_REAL);
    // D does not take BOOL and falls back to INT, while T and C keep the chosen type.
    EXPECT_EQ(WriteTypeForFamily(QStringLiteral("D"), GCM_BOOL), GCM_INT);
    struct Case {
        const char* value;
        EnumGCMDataType type;
        const char* text;
    } const cases[] = {
        {"3.9", GCM_INT, "3"},
        {"-7", GCM_INT, "-7"},
        {"abc", GCM_DINT, "0"},
        {"2", GCM_REAL, "2.000000"},
        {"1e2x", GCM_REAL, "100.000000"},
        {"1", GCM_BOOL, "ON"},
        {"0", GCM_BOOL, "OFF"},
        {"-1", GCM_BOOL, "OFF"},
        {"0.9", GCM_BOOL, "OFF"},
        {"99999999999", GCM_DINT, "2147483647"},
        {"-99999999999", GCM_INT, "-2147483648"},
    };
    for (const Case& c : cases) {
        // The leading number counts and is cut towards zero for the integer types and BOOL, so
        // 1e2x gives 100, and 0.9 becomes 0 and hence OFF. INT is limited to the 32-bit range,
        // just as DINT is.
        EXPECT_EQ(WriteValueText(QString::fromLatin1(c.value), c.type), QString::fromLatin1(c.text))
            << c.value;
    }
}

} // namespace
