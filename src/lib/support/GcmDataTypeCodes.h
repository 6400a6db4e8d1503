// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PLC value type codes, without anything else, for code that has no Qt (the simulator).

#include <cstdint>

// Codes are single bits; the link library and the state file carry them as 32-bit values.
enum EnumGCMDataType : std::uint32_t {
    GCM_BOOL = 1,
    GCM_WORD = 2,
    GCM_INT = 4,
    GCM_DWORD = 8,
    GCM_DINT = 16,
    GCM_REAL = 32,
    GCM_BYTE = 64,
};
