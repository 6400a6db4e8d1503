// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/DataModel.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Checks the drive object table through its size, its codes and the lookup from a code to a row.
// Codes and rows are different numbers, so the second test ties chosen codes to their row, name
// and type.
TEST(DriveObjects, TwentyOneObjectsWithUniqueCodesAndNoCodesNineToFifteen) {
    ASSERT_EQ(g_driveObjects.size(), 21u);
    std::set<int> codes;
    for (const tagDriveObject& object : g_driveObjects) {
        codes.insert(object.wCode);
    }
    // A set drops duplicates, so 21 entries here mean that no code occurs twice.
    EXPECT_EQ(codes.size(), 21u);
    for (std::uint16_t code = 9; code <= 15; ++code) {
        EXPECT_EQ(FindDriveObjectByCode(code), -1) << code;
    }
    EXPECT_EQ(FindDriveObjectByCode(28), -1);
}

// Up to code 8 the rows listed equal the codes; from 16 on they are 7 less, so code 27 is row 20.
TEST(DriveObjects, RowsThatOtherFeaturesNameByCode) {
    const struct {
        std::uint16_t code;
        int row;
        const char* name;
        EnumGCMDataType type;
    } cases[] = {
        {0, 0, "Output0-ControlWord", GCM_WORD},  {1, 1, "Output1-TargetPosition", GCM_DINT},
        {4, 4, "Output4-OprationMode", GCM_BYTE}, {8, 8, "Output8-DigitalOutput", GCM_DWORD},
        {16, 9, "Input0-StatusWord", GCM_WORD},   {17, 10, "Input1-ActPosition", GCM_DINT},
        {19, 12, "Input3-ActTorque", GCM_INT},    {22, 15, "Input6-TouchPPos[0]", GCM_DINT},
        {27, 20, "Input11-ErrorCode", GCM_WORD},
    };
    for (const auto& c : cases) {
        const int row = FindDriveObjectByCode(c.code);
        // Stops the test on a wrong row, since the row indexes the table next and -1 would lie
        // outside it.
        ASSERT_EQ(row, c.row) << c.code;
        EXPECT_STREQ(g_driveObjects[row].pszName, c.name);
        EXPECT_EQ(g_driveObjects[row].eDataType, c.type);
    }
}

} // namespace
