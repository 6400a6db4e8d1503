// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 21 parameters of a drive axis that a channel may sample.

#include "lib/support/GcmDataTypeCodes.h"

#include <array>
#include <cstdint>

struct tagDriveObject {
    const char* pszName;
    std::uint16_t wCode;
    EnumGCMDataType eDataType;
};

inline constexpr int kDriveObjectCount = 21;

// In the order the channel dialog offers them; codes 0 to 8 are outputs, 16 to 27 inputs.
extern const std::array<tagDriveObject, kDriveObjectCount> g_driveObjects;

// Row of the first object with that code, or -1 (codes 9 to 15 and above 27 have none).
int FindDriveObjectByCode(std::uint16_t wCode);
