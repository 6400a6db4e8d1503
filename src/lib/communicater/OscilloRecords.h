// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records the link library takes for an oscilloscope run. The system's data model names
// them; they live here because the library reads and writes them.

#include "lib/support/ColorRef.h"
#include "lib/support/GcmDataType.h"

#include <QString>
#include <cstdint>
#include <vector>

// One channel: a plain element ("D0") or a drive object of an axis ("AXIS1" with wObjCode).
struct tagOscilloElem {
    QString strName;
    std::uint16_t wObjCode = 0;
    EnumGCMDataType eDataType = GCM_INT;
    COLORREF crColor = 0;
};

// What to configure, start or stop. Periods count 0.125 ms steps (milliseconds times 8).
struct tagOscilloSetting {
    std::int32_t bRun = 0;
    std::uint16_t wPeriod = 0;
    std::uint16_t wActualPeriod = 0; // written back: the period the PLC will really use
    std::vector<tagOscilloElem> arrElems;
};

// One sampling instant: a raw 32-bit word per channel, in channel order.
struct tagOscilloVal {
    std::uint32_t dwIndex = 0;
    std::vector<std::uint32_t> arrValues;
};

// A sample buffer: the library appends to arrVals, interpreting the PLC's data by arrTypes.
struct tagOscilloData {
    std::vector<tagOscilloVal> arrVals;
    std::vector<EnumGCMDataType> arrTypes;
};
