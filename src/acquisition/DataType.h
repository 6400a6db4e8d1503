// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// From a raw sample word to a number, and from a number to the text the user sees.

#include "lib/support/GcmDataType.h"

#include <QString>
#include <cstdint>

// Signed types (and codes outside the enumeration) take the word as two's complement; WORD,
// DWORD and BYTE as unsigned; REAL as the bit pattern of a single-precision float.
double DecodeRaw(std::uint32_t dwRaw, EnumGCMDataType eType);

// BOOL: "ON" above 0, else "OFF" (NaN too). REAL: six decimals. Others: the value truncated
// toward zero as a 64-bit integer (saturating beyond its range), so unsigned 32-bit values keep
// their digits. NaN and infinities give "nan", "inf" and "-inf" for every type but BOOL.
QString FormatValue(double dValue, EnumGCMDataType eType);

// Type names of the channel table and of the channel dialog.
QString ChannelTableTypeText(EnumGCMDataType eType);
QString ChannelDialogTypeText(EnumGCMDataType eType);
