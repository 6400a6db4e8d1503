// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/support/GcmDataType.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Lists the type codes whose names must be unique and convert back to the same code. The tests
// also fix how reading treats case, blanks and unknown text, and what name an undefined code gets.
const EnumGCMDataType kAllTypes[] = {GCM_BOOL, GCM_WORD, GCM_INT, GCM_DWORD,
                                     GCM_DINT, GCM_REAL, GCM_BYTE};

TEST(GcmDataTypeNames, EveryCodeHasItsOwnNameWithoutColonAndReadsBack) {
    QStringList seen;
    for (EnumGCMDataType type : kAllTypes) {
        const QString name = g_DataTypeToStr(type);
        EXPECT_FALSE(name.isEmpty());
        // Column headers such as D1:INT put the type after a colon, so a colon inside a type name
        // would make them ambiguous.
        EXPECT_FALSE(name.contains(QLatin1Char(':'))) << name.toStdString();
        EXPECT_FALSE(seen.contains(name)) << name.toStdString();
        seen << name;
        EXPECT_EQ(g_StrToDataType(name), type) << name.toStdString();
    }
}

TEST(GcmDataTypeNames, ReadingIgnoresCaseAndBlanksAndFallsBackToInt) {
    EXPECT_EQ(g_StrToDataType(QStringLiteral(" real ")), GCM_REAL);
    EXPECT_EQ(g_StrToDataType(QStringLiteral("Dint")), GCM_DINT);
    EXPECT_EQ(g_StrToDataType(QStringLiteral("")), GCM_INT);
    EXPECT_EQ(g_StrToDataType(QStringLiteral("FLOAT64")), GCM_INT);
}

TEST(GcmDataTypeNames, CodeOutsideTheEnumerationIsNamedAsItDecodes) {
    // Unknown names read as GCM_INT, so naming undefined codes INT keeps both directions in
    // agreement.
    EXPECT_EQ(g_DataTypeToStr(static_cast<EnumGCMDataType>(0)), QStringLiteral("INT"));
    EXPECT_EQ(g_DataTypeToStr(static_cast<EnumGCMDataType>(128)), QStringLiteral("INT"));
}

} // namespace
